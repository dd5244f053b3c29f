#pragma once

#include "platform/core/Strings.h"

#include <ostream>
#include <string>
#include <string_view>

namespace tarnwick::unattended {

// A box as the person would see it: what kind of box, its caption, its text and the
// answers it offers (button captions without the accelerator marker).
struct TQuestion {
    std::string Kind; // "Confirmation box", "Input box", "Save dialog", ...
    std::string Caption;
    std::string Text;
    TStringList Choices;

    // One line that names the box in messages: its kind, caption and first line of text.
    std::string Describe() const;
    // The answers it offers, separated by ", ".
    std::string ChoicesText() const;
};

// What an unattended run shows, written as it happens: the message area's lines and every
// box followed by the answer taken. Texts arrive in the system's code page and leave as
// UTF-8, one line each, written out at once so a person watching sees the run go by.
class TTranscript {
public:
    explicit TTranscript(std::ostream& out) : out_(out) {}

    void Line(std::string_view text);
    // The box's first line, '== <kind> "<caption>" [<choices>]', then its text line by line.
    void Box(const TQuestion& question);
    // "> " and the answer.
    void Answer(std::string_view answer);

private:
    std::ostream& out_;
};

} // namespace tarnwick::unattended
