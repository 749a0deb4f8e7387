#pragma once

// What a wait for something other than a key listens to: the screen, which
// is drawn as it stands before the wait, and the user's break, which ends
// the wait.
class WaitListener {
public:
    virtual ~WaitListener() = default;
    // Draws the screen's current picture. Called before any wait but the
    // wait for a key, which draws it itself.
    virtual void showPicture() = 0;
    // Whether the user has asked for a break, the break key among the keys
    // typed so far included. Once it has said yes it keeps saying yes.
    virtual bool breakRequested() = 0;
};
