/*
 * Stands in for the connection-failure window. The accessors keep whatever the failure logic sets,
 * and the panel heights are fixed so its sizing arithmetic has numbers to work with. ShowModal
 * writes the window's text, with both links and the collected error details, to the transcript and
 * returns OK without taking an answer.
 */
#include "unattended/UnattendedSQLWarningView.h"

namespace tarnwick::unattended {

namespace {

// The panel heights the failure logic sizes the window from; nothing is drawn.
constexpr int TopPanelPixels = 120;
constexpr int ButtonPanelPixels = 40;

// A link label that only keeps its caption, address and hint.
class TUnattendedURLLabel : public ui::IURLLabel {
public:
    explicit TUnattendedURLLabel(std::string_view caption) : caption_(caption) {}

    std::string Caption() const override { return caption_; }
    void SetCaption(std::string_view caption) override { caption_ = caption; }
    std::string URL() const override { return url_; }
    void SetURL(std::string_view url) override { url_ = url; }
    std::string Hint() const override { return hint_; }
    void SetHint(std::string_view hint) override { hint_ = hint; }

private:
    std::string caption_;
    std::string url_;
    std::string hint_;
};

class TUnattendedSQLWarningView : public ui::ISQLWarningView {
public:
    explicit TUnattendedSQLWarningView(TUnattendedToolkit& toolkit) : toolkit_(toolkit) {}

    TStringList ErrorDetailLines() const override { return details_; }
    void AddErrorDetail(std::string_view text) override
    {
        // Each added text is split into message-area lines and appended, so several details build
        // up in the order they are added.
        for (auto& line : ui::MessageAreaLinesOf(text)) details_.push_back(std::move(line));
    }
    std::string DetailButtonCaption() const override { return detailCaption_; }
    void SetDetailButtonCaption(std::string_view caption) override { detailCaption_ = caption; }
    bool DetailsVisible() const override { return detailsVisible_; }
    void SetDetailsVisible(bool visible) override { detailsVisible_ = visible; }
    int TopPanelHeight() const override { return TopPanelPixels; }
    int ButtonPanelHeight() const override { return ButtonPanelPixels; }
    int ClientHeight() const override { return clientHeight_; }
    // Stored only, and read back through ClientHeight.
    void SetClientHeight(int height) override { clientHeight_ = height; }
    ui::IURLLabel& HelpCentreLink() override { return helpCentre_; }
    ui::IURLLabel& ContactLink() override { return contact_; }

    ui::TModalResult ShowModal() override
    {
        // The lines are the heading, the temporary-failure line, the recurrence sentence with the
        // help centre link inside it, the contact line with its link, and the details lead,
        // followed by every detail line.
        TStringList lines = {std::string(ui::SQLWarningHeading), std::string(ui::SQLWarningTemporaryLine),
                             std::string(ui::SQLWarningRecursLead) + LinkText(helpCentre_) +
                                 std::string(ui::SQLWarningRecursTail),
                             std::string(ui::SQLWarningContactLead) + LinkText(contact_),
                             std::string(ui::SQLWarningDetailLead)};
        lines.insert(lines.end(), details_.begin(), details_.end());
        toolkit_.Transcript().Box({"Connection-failure window", "Warning", JoinLines(lines), {"OK"}});
        // No answer is read from the sheet because OK is the only choice, so the sheet's position
        // is unchanged.
        toolkit_.Transcript().Answer("OK");
        return ui::mrOk;
    }

private:
    // A link as text: its caption, and where it leads in brackets.
    static std::string LinkText(const TUnattendedURLLabel& link)
    {
        // A link with caption C and address A gives "C (A)"; without an address, the caption
        // alone.
        return link.URL().empty() ? link.Caption() : link.Caption() + " (" + link.URL() + ")";
    }

    TUnattendedToolkit& toolkit_;
    TStringList details_;
    std::string detailCaption_;
    // ShowModal lists the details whatever this flag says.
    bool detailsVisible_ = true;
    int clientHeight_ = 0;
    // The links start with the standard captions and no address until the failure logic sets one.
    TUnattendedURLLabel helpCentre_{ui::SQLWarningHelpCentreCaption};
    TUnattendedURLLabel contact_{ui::SQLWarningContactCaption};
};

} // namespace

std::unique_ptr<ui::ISQLWarningView> NewUnattendedSQLWarningView(TUnattendedToolkit& toolkit)
{
    return std::make_unique<TUnattendedSQLWarningView>(toolkit);
}

} // namespace tarnwick::unattended
