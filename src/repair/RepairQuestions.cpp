/*
 * Keeps asking the user a question until the answer is not empty.
 */
#include "repair/RepairQuestions.h"

#include "platform/ui/Toolkit.h"

namespace tarnwick {

std::string AskUntilAnswered(std::string_view caption, std::string_view prompt, std::string_view defaultText)
{
    std::string answer;
    // When the box returns nothing the default text is used; if that is empty too, the question is
    // asked again.
    while (answer.empty())
        answer = ui::Toolkit().InputBox(caption, prompt, defaultText).value_or(std::string(defaultText));
    return answer;
}

} // namespace tarnwick
