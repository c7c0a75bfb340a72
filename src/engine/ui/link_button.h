// A text link: a button drawn as underlined text (ink per state, no box). Pressing it
// opens its address through the platform's browser hook and fires `pressed`.
#pragma once

#include <string>

#include "engine/ui/button.h"

namespace eng {

class LinkButton : public Button {
 public:
  explicit LinkButton(std::string text = "", std::string url = "");

  void set_url(std::string url) { _url = std::move(url); }
  const std::string& url() const { return _url; }
  void set_underline(bool on) {
    _underline = on;
    queue_redraw();
  }
  bool underline() const { return _underline; }
  // Whether the last press managed to open the address.
  bool last_open_ok() const { return _opened; }

 protected:
  void _draw(DrawList& dl) override;
  void _fire() override;

 private:
  std::string _url;
  bool _underline = true;
  bool _opened = false;
};

}  // namespace eng
