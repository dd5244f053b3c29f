/*
 * Keeps a screenless utility window's whole state in a shared TWindowRecord, so the toolkit can
 * still read the caption, lines, buttons and the shown and closed flags after the window is
 * destroyed. Lines that are added, replaced or cleared are echoed to the toolkit's transcript when
 * echoing is on. Show raises the events' FormShow once, through the toolkit's Dispatch. Close
 * marks the record and terminates the toolkit.
 */
#include "unattended/UnattendedUtilityWindow.h"

#include "platform/core/Exceptions.h"

namespace tarnwick::unattended {

namespace {

constexpr std::string_view ClearedLine = "----";

class TUnattendedUtilityWindow : public ui::IUtilityWindow {
public:
    TUnattendedUtilityWindow(TUnattendedToolkit& toolkit, std::shared_ptr<TWindowRecord> record)
        : toolkit_(toolkit), record_(std::move(record))
    {
    }
    // The record is shared and can outlive this window, so its Events pointer is cleared here;
    // readers of the record then never reach events that belong to a window that is gone.
    ~TUnattendedUtilityWindow() override { record_->Events = nullptr; }
    TUnattendedUtilityWindow(const TUnattendedUtilityWindow&) = delete;
    TUnattendedUtilityWindow& operator=(const TUnattendedUtilityWindow&) = delete;

    std::string Caption() const override { return record_->Caption; }
    void SetCaption(std::string_view caption) override { record_->Caption = caption; }

    // Clearing an empty area changes nothing the person would see.
    void ClearMessages() override
    {
        // An empty area writes no marker, so two clears in a row leave one "----" in the
        // transcript.
        if (record_->Lines.empty()) return;
        record_->Lines.clear();
        Echo(ClearedLine);
    }
    void AddMessage(std::string_view text) override
    {
        // Each line that MessageAreaLinesOf makes of the text is echoed and then appended, so the
        // transcript and Lines keep the same order.
        for (auto& line : ui::MessageAreaLinesOf(text)) {
            Echo(line);
            record_->Lines.push_back(std::move(line));
        }
    }
    TStringList MessageLines() const override { return record_->Lines; }
    void SetMessageLine(int index, std::string_view text) override
    {
        TStringList& lines = record_->Lines;
        // The index must name an existing line: with three lines, 3 or -1 throws, and nothing is
        // echoed or changed.
        if (index < 0 || index >= static_cast<int>(lines.size())) ThrowListIndexError(index);
        // One stored line gives way to every line of the replacement, so later indexes shift. For
        // example, {a,b,c} with index 1 and text giving x and y becomes {a,x,y,c}. Only the new
        // lines are echoed, not the removal.
        const TStringList replacement = ui::MessageAreaLinesOf(text);
        for (const auto& line : replacement) Echo(line);
        lines.erase(lines.begin() + index);
        lines.insert(lines.begin() + index, replacement.begin(), replacement.end());
    }
    void RepaintMessages() override {}

    bool ButtonEnabled(ui::TWindowButton button) const override
    {
        // Any button other than btnUpdate reads and writes the Close fields.
        return button == ui::TWindowButton::btnUpdate ? record_->UpdateEnabled : record_->CloseEnabled;
    }
    void SetButtonEnabled(ui::TWindowButton button, bool enabled) override
    {
        (button == ui::TWindowButton::btnUpdate ? record_->UpdateEnabled : record_->CloseEnabled) = enabled;
    }
    std::string ButtonCaption(ui::TWindowButton button) const override
    {
        return button == ui::TWindowButton::btnUpdate ? record_->UpdateCaption : record_->CloseCaption;
    }
    void SetButtonCaption(ui::TWindowButton button, std::string_view caption) override
    {
        (button == ui::TWindowButton::btnUpdate ? record_->UpdateCaption : record_->CloseCaption) = caption;
    }

    void Show() override
    {
        // Only the first Show raises FormShow; later calls do nothing.
        if (record_->Shown) return;
        record_->Shown = true;
        toolkit_.Dispatch([this] { record_->Events->FormShow(); });
    }
    void Close() override
    {
        // CloseEnabled is not consulted, and no close handler of the events runs here; the
        // toolkit's terminated flag is what ends the run.
        record_->Closed = true;
        toolkit_.Terminate();
    }

private:
    void Echo(std::string_view line)
    {
        // With echoing off, lines are still kept in the record but nothing is written.
        if (toolkit_.EchoMessages()) toolkit_.Transcript().Line(line);
    }

    TUnattendedToolkit& toolkit_;
    std::shared_ptr<TWindowRecord> record_;
};

} // namespace

std::unique_ptr<ui::IUtilityWindow> NewUnattendedUtilityWindow(TUnattendedToolkit& toolkit,
                                                               std::shared_ptr<TWindowRecord> record)
{
    return std::make_unique<TUnattendedUtilityWindow>(toolkit, std::move(record));
}

} // namespace tarnwick::unattended
