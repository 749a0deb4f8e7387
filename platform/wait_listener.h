#pragma once

// What every wait for the printer listens to besides the printer: the screen,
// which shows its current picture before the program waits for anything but
// a key, and the user break, asked for every round of the wait.
class WaitListener {
public:
    // Draws the screen as it stands.
    virtual void showPicture() = 0;
    // Whether a break is pending, the break key among the keys typed so far
    // included; once it says yes it stays yes.
    virtual bool breakRequested() = 0;

protected:
    ~WaitListener() = default;
};
