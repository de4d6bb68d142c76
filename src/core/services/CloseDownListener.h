#pragma once

namespace tarvo::core {

// CloseDownService: the frame's listener for close-down requests (1 warning, 2 close down).
class CloseDownListener {
  public:
    virtual ~CloseDownListener() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Hands the listener an event of the frame's thread; true when it was the listener's own.
    virtual bool takeEvent(int event) = 0;
};

} // namespace tarvo::core
