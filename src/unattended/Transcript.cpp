/*
 * Formats boxes and answers for the transcript stream. Each line is converted from the system code
 * page to UTF-8 and flushed by std::endl.
 */
#include "unattended/Transcript.h"

#include "platform/core/CodePage.h"

namespace tarnwick::unattended {

std::string TQuestion::ChoicesText() const
{
    std::string text;
    // {"Yes", "No", "Cancel"} gives "Yes, No, Cancel"; an empty list gives an empty text.
    for (const std::string& choice : Choices) text += (text.empty() ? "" : ", ") + choice;
    return text;
}

std::string TQuestion::Describe() const
{
    const TStringList lines = SplitLines(Text);
    std::string description = Kind + " \"" + Caption + "\"";
    // Only the first line of the text is used, e.g. Input box "Name" ("Enter a name"); with no
    // text, the parenthesis is left out.
    if (!lines.empty()) description += " (\"" + lines.front() + "\")";
    return description;
}

void TTranscript::Line(std::string_view text) { out_ << Utf8FromAnsi(text) << std::endl; }

void TTranscript::Box(const TQuestion& question)
{
    std::string heading = "== " + question.Kind + " \"" + question.Caption + "\"";
    if (!question.Choices.empty()) heading += " [" + question.ChoicesText() + "]";
    Line(heading);
    for (const std::string& line : SplitLines(question.Text)) Line(line);
}

void TTranscript::Answer(std::string_view answer) { Line("> " + std::string(answer)); }

} // namespace tarnwick::unattended
