/*
 * Writes a laid-out chart as one SVG document held in a string. svgText opens the document, adds a
 * title and a white ground, then passes each shape to the write overload for its type, which
 * appends one element. Because later elements cover earlier ones, the order of the picture's
 * shapes is the order of painting. Numbers, colours and texts go through small helpers that give
 * them the form SVG expects.
 */
#include "chart/svg_writer.h"

#include "chart/utf8_text.h"

#include <cstdio>

namespace chart {

namespace {

// Enough digits for a point on any page, and the same text everywhere.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string shown(text);
    // The point stops the stripping, so zeros of the whole part stay: "640.00" becomes "640." and
    // then "640", while "2.50" becomes "2.5".
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.') {
        shown.pop_back();
    }
    // A small negative such as -0.001 prints as "-0.00" and is stripped to "-0", which is written
    // as plain zero.
    return shown == "-0" ? "0" : shown;
}

std::string colour(Colour c) {
    // Room for exactly "#", six digits and the closing null: costColour gives "#004488".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// The text as XML character data. A control byte, which XML cannot hold,
// becomes '?', and a byte that is not UTF-8 the replacement character, so
// that any name makes a document that parses.
std::string escaped(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8Length(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Skips one byte only, so that a valid character right after a bad byte is still read.
            ++at;
            continue;
        }
        if (length > 1) {
            out.append(text, at, length);
            at += length;
            continue;
        }
        const char c = text[at++];
        // Tabs and line ends are below 0x20 too and also become '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out += '?';
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void write(std::string& svg, const Polyline& line) {
    svg += "<polyline fill=\"none\" stroke=\"" + colour(line.colour) + "\" stroke-width=\"" + number(line.width) +
           "\" stroke-linejoin=\"round\"";
    // Without dashes the attribute is left out and the line is solid; {5, 3} gives "5 3".
    if (!line.dashes.empty()) {
        svg += " stroke-dasharray=\"";
        for (std::size_t i = 0; i < line.dashes.size(); ++i) {
            if (i > 0) svg += ' ';
            svg += number(line.dashes[i]);
        }
        svg += "\"";
    }
    svg += " points=\"";
    for (std::size_t i = 0; i < line.points.size(); ++i) {
        if (i > 0) svg += ' ';
        svg += number(line.points[i].x);
        svg += ',';
        svg += number(line.points[i].y);
    }
    svg += "\"/>\n";
}

void write(std::string& svg, const Marker& marker) {
    const double half = marker.size / 2;
    switch (marker.shape) {
    case MarkerShape::circle:
        svg += "<circle cx=\"" + number(marker.centre.x) + "\" cy=\"" + number(marker.centre.y) + "\" r=\"" +
               number(half) + "\" fill=\"" + colour(marker.fill) + "\"/>\n";
        break;
    case MarkerShape::square:
        // A rect is placed by its top left corner, hence the half size taken off: a marker of size
        // 5 at (100, 50) starts at (97.5, 47.5).
        svg += "<rect x=\"" + number(marker.centre.x - half) + "\" y=\"" + number(marker.centre.y - half) +
               "\" width=\"" + number(marker.size) + "\" height=\"" + number(marker.size) + "\" fill=\"" +
               colour(marker.fill) + "\" stroke=\"" + colour(marker.edge) + "\" stroke-width=\"0.6\"/>\n";
        break;
    case MarkerShape::ring:
        svg += "<circle cx=\"" + number(marker.centre.x) + "\" cy=\"" + number(marker.centre.y) + "\" r=\"" +
               number(half) + "\" fill=\"none\" stroke=\"" + colour(marker.edge) + "\" stroke-width=\"1.2\"/>\n";
        break;
    }
}

void write(std::string& svg, const Label& label) {
    const char* anchor = label.anchor == Anchor::start ? "start" : label.anchor == Anchor::middle ? "middle" : "end";
    svg += "<text x=\"" + number(label.at.x) + "\" y=\"" + number(label.at.y) + "\" font-size=\"" +
           number(label.size) + "\" text-anchor=\"" + anchor + "\"";
    if (label.bold) {
        svg += " font-weight=\"bold\"";
    }
    // SVG fills text with black by default, and inkColour is black, so only other colours need the
    // attribute.
    if (!(label.colour == inkColour)) {
        svg += " fill=\"" + colour(label.colour) + "\"";
    }
    svg += '>';
    svg += escaped(label.text);
    svg += "</text>\n";
}

}  // namespace

std::string svgText(const ChartPicture& picture, const std::string& description) {
    const std::string width = number(picture.width);
    const std::string height = number(picture.height);
    // The viewBox repeats the size given in pt, so one unit of the shapes' coordinates is one
    // point.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + width + "pt\" height=\"" +
                      height + "pt\" viewBox=\"0 0 " + width + " " + height +
                      "\" role=\"img\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
    svg += "<title>" + escaped(description) + "</title>\n";
    svg += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"#ffffff\"/>\n";
    for (const Shape& shape : picture.shapes) {
        // The overload is chosen at compile time; a type added to Shape needs a write of its own,
        // or this call does not compile.
        std::visit([&svg](const auto& item) { write(svg, item); }, shape);
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace chart
