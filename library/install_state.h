#pragma once

#include <string>

namespace wf {

// What the textbook package installation shows, owned by the installer and drawn by its dialog.
struct InstallState {
  enum class Phase {
    Idle,         // nothing of the dialog shows
    Asking,       // the question and both buttons
    Downloading,  // progress; the download button disabled, cancel enabled
    Unpacking,    // progress; the download button disabled, cancel enabled
  };
  Phase phase = Phase::Idle;

  // The percent label's text and the bar's percentage; both keep the last run's values until
  // the next report.
  std::string progressText = "0%";
  float barPercent = 0;

  // The message box with the outcome; its texts stay when it closes.
  struct Message {
    bool shown = false;
    bool success = true;
    std::string bookName = "Book Name";
    std::string title = "Title";
    std::string body = "This is a test Content";
    // The technical detail beneath the body, in small type; empty for a success.
    std::string detail;
  };
  Message message;

  bool dialogShown() const { return phase != Phase::Idle; }
  bool busy() const { return phase == Phase::Downloading || phase == Phase::Unpacking; }
};

// The percent label's text: "%s %.1f%%" with the percentage capped at 100; a negative one (no
// total known) gives the caption alone.
std::string progressCaption(const std::string& caption, float percent);

}  // namespace wf
