#pragma once

namespace platform::qt {

// While Qt opens its X display: the window's pixels are to go to the X server over the
// connection, not through shared memory. Qt makes a new shared segment at each size the window
// takes (a round trip each) and waits for the X server before each paint into it; the
// opening's 47 sizes cost about 120 round trips and a seventh more CPU that way. A choice the
// user made in the environment stands, and programs started later inherit none.
class ImagesOverTheConnection final {
public:
    ImagesOverTheConnection();
    ~ImagesOverTheConnection();
    ImagesOverTheConnection(const ImagesOverTheConnection&) = delete;
    ImagesOverTheConnection& operator=(const ImagesOverTheConnection&) = delete;

private:
    bool set_ = false;
};

}  // namespace platform::qt
