/*
 * Writes the connection-wait box to the transcript instead of drawing it. The caption setters only
 * store text. The box is written as one Box entry on the first repaint while visible, or at the
 * latest when it finishes. Finish runs on Hide and on destruction. Each Show resets written_, so
 * every showing writes the box again.
 */
#include "unattended/UnattendedWaitConnectView.h"

namespace tarnwick::unattended {

namespace {

class TUnattendedWaitConnectView : public ui::IWaitConnectView {
public:
    explicit TUnattendedWaitConnectView(TUnattendedToolkit& toolkit) : toolkit_(toolkit) {}
    ~TUnattendedWaitConnectView() override { Finish(); }
    TUnattendedWaitConnectView(const TUnattendedWaitConnectView&) = delete;
    TUnattendedWaitConnectView& operator=(const TUnattendedWaitConnectView&) = delete;

    void SetServerCaption(std::string_view caption) override { server_ = caption; }
    void SetDatabaseCaption(std::string_view caption) override { database_ = caption; }
    void SetTimeCaption(std::string_view caption) override { time_ = caption; }
    void SetAbortVisible(bool) override {}

    void Show() override
    {
        visible_ = true;
        written_ = false;
    }
    void Hide() override { Finish(); }
    bool Visible() const override { return visible_; }
    // The first drawing after the box shows is when its captions are in place.
    void Repaint() override
    {
        if (visible_ && !written_) Write();
    }

private:
    void Write()
    {
        written_ = true;
        toolkit_.Transcript().Box(
            {"Connection test",
             "SQL Connect Test",
             "Please wait - connecting..." + std::string(CRLF) + server_ + std::string(CRLF) + database_,
             {}});
    }
    // The countdown's numbers are not written; what stands in their place at the end is.
    void Finish()
    {
        // A box that was never shown, or has already finished, writes nothing, so Hide followed by
        // destruction records "wait" only once.
        if (!visible_) return;
        if (!written_) Write();
        long long ignored = 0;
        // A time caption that parses as a whole number, such as "12", is part of the countdown and
        // is dropped; any other non-empty text is written as a line before the answer.
        if (!time_.empty() && !TryStrToInt64(time_, ignored)) toolkit_.Transcript().Line(time_);
        toolkit_.Transcript().Answer("wait");
        visible_ = false;
    }

    TUnattendedToolkit& toolkit_;
    // Captions start as their bare labels, so a box written before the setters run shows "Server:
    // " and "Database: ".
    std::string server_ = "Server: ";
    std::string database_ = "Database: ";
    std::string time_;
    bool visible_ = false;
    bool written_ = false;
};

} // namespace

std::unique_ptr<ui::IWaitConnectView> NewUnattendedWaitConnectView(TUnattendedToolkit& toolkit)
{
    return std::make_unique<TUnattendedWaitConnectView>(toolkit);
}

} // namespace tarnwick::unattended
