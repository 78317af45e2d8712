#pragma once
// For tests: what the toolkit under the layer says (its warnings and other
// messages, on stderr otherwise) while this lives, one text a message. The
// messages still go where they went before.
#include <string>
#include <vector>

class TToolkitMessages {
 public:
  TToolkitMessages();
  TToolkitMessages(const TToolkitMessages&) = delete;
  TToolkitMessages& operator=(const TToolkitMessages&) = delete;
  ~TToolkitMessages();
  // Every message so far, in order.
  std::vector<std::string> Messages() const;
  // The messages that contain Part.
  std::vector<std::string> Containing(const std::string& Part) const;
};
