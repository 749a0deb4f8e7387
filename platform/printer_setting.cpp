#include "platform/printer_setting.h"

std::optional<std::string> printerSettingRefusal(std::string_view setting)
{
    if (!setting.starts_with('|') || setting.find_first_not_of(" \t\n\r\v\f", 1) != std::string_view::npos) {
        return std::nullopt;
    }
    // The blanks are the whole value: they are shown as they are, but for
    // the line ends, which would break the line.
    std::string shown(setting);
    for (char& c : shown) {
        if (c != ' ') {
            c = '?';
        }
    }
    shown[0] = '|';
    return "payback: PAYBACK_PRINTER=\"" + shown + "\" no vale: tras \"|\" debe venir la orden de impresión";
}
