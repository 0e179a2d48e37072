#pragma once
// Taps through the game's panels as a player does: finds the first shown,
// enabled button among the names it is given (the start panel's, the
// tutorial's, the win panel's next button, the lose panel's retry) and taps the
// middle of its rectangle on the screen.
#include <initializer_list>
#include <string>

#include "autoplay/AutoplayHost.h"
#include "autoplay/Thumb.h"

class PanelTapper {
  public:
    PanelTapper(AutoplayHost& host, Thumb& thumb) : host_(host), thumb_(thumb) {}
    // Taps one of `names` if one shows (two frames); the name tapped, or "".
    std::string tapAny(std::initializer_list<const char*> names);

  private:
    AutoplayHost& host_;
    Thumb& thumb_;
};
