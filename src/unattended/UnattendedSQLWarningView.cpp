#include "unattended/UnattendedSQLWarningView.h"

namespace tarnwick::unattended {

namespace {

// The panel heights the failure logic sizes the window from; nothing is drawn.
constexpr int TopPanelPixels = 120;
constexpr int ButtonPanelPixels = 40;

class TUnattendedURLLabel : public ui::IURLLabel {
public:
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
        for (auto& line : ui::MessageAreaLinesOf(text)) details_.push_back(std::move(line));
    }
    std::string DetailButtonCaption() const override { return detailCaption_; }
    void SetDetailButtonCaption(std::string_view caption) override { detailCaption_ = caption; }
    bool DetailsVisible() const override { return detailsVisible_; }
    void SetDetailsVisible(bool visible) override { detailsVisible_ = visible; }
    int TopPanelHeight() const override { return TopPanelPixels; }
    int ButtonPanelHeight() const override { return ButtonPanelPixels; }
    int ClientHeight() const override { return clientHeight_; }
    void SetClientHeight(int height) override { clientHeight_ = height; }
    ui::IURLLabel& HelpCentreLink() override { return helpCentre_; }
    ui::IURLLabel& ContactLink() override { return contact_; }

    ui::TModalResult ShowModal() override
    {
        TStringList lines = {"The software is unable to connect to your SQL database."};
        lines.insert(lines.end(), details_.begin(), details_.end());
        if (!helpCentre_.URL().empty()) lines.push_back("Help Centre: " + helpCentre_.URL());
        toolkit_.Transcript().Box({"Connection-failure window", "Warning", JoinLines(lines), {"OK"}});
        toolkit_.Transcript().Answer("OK");
        return ui::mrOk;
    }

private:
    TUnattendedToolkit& toolkit_;
    TStringList details_;
    std::string detailCaption_;
    bool detailsVisible_ = true;
    int clientHeight_ = 0;
    TUnattendedURLLabel helpCentre_;
    TUnattendedURLLabel contact_;
};

} // namespace

std::unique_ptr<ui::ISQLWarningView> NewUnattendedSQLWarningView(TUnattendedToolkit& toolkit)
{
    return std::make_unique<TUnattendedSQLWarningView>(toolkit);
}

} // namespace tarnwick::unattended
