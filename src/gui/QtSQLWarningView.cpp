/*
 * Builds the SQL warning dialog from three stacked panels. The top panel has an icon, a heading,
 * text lines and two links, all placed by hand at fixed positions; the details panel holds a
 * read-only text area; the button panel holds OK and Details. The dialog opens at only the height
 * of the top and button panels. The details panel takes all spare height, so it has no room until
 * the presenter grows the dialog through SetClientHeight and shows the panel. Only the Details
 * button reaches the events object; OK just accepts.
 */
#include "gui/QtSQLWarningView.h"

#include "gui/QtText.h"
#include "gui/URLLabel.h"
#include "platform/ui/ApplicationErrors.h"
#include "platform/ui/UtilityWindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick::gui {

namespace {

constexpr int WindowWidth = 620;
constexpr int TopHeight = 150;
constexpr int ButtonsHeight = 41;
// Text starts here, leaving room for the 32-pixel icon placed at x 16.
constexpr int TextLeft = 64;

// Blanks hold the place of the Help Centre link, which is laid over them.
const std::string RecursLine =
    std::string(ui::SQLWarningRecursLead) + std::string(20, ' ') + std::string(ui::SQLWarningRecursTail);

QLabel* PlaceLabel(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    // The top panel has no layout, so each label is sized to its text here, which makes its
    // geometry usable for placing the links and for the dialog width.
    label->adjustSize();
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so focus moving between buttons never shifts the default away from
    // Details.
    button->setAutoDefault(false);
    return button;
}

class QtSQLWarningView : public ui::ISQLWarningView {
public:
    explicit QtSQLWarningView(ui::ISQLWarningEvents& events) : events_(events)
    {
        // No parent: the dialog is owned here alone, and its panels and links go with it.
        dialog_ = std::make_unique<QDialog>();
        dialog_->setObjectName(QStringLiteral("frmSQLWarning"));
        dialog_->setWindowTitle(QStringLiteral("Warning"));
        dialog_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint);
        dialog_->setFont(QFont(QStringLiteral("Tahoma"), 8));

        BuildTopPanel();
        BuildDetailsPanel();
        BuildButtonPanel();
        auto* layout = new QVBoxLayout(dialog_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(top_);
        layout->addWidget(details_, 1);
        layout->addWidget(buttons_);
        // Wide enough for the contact line in whatever font the desktop substitutes.
        const int width = std::max(WindowWidth, contact_->geometry().right() + TextLeft / 2);
        // Width example: a contact link ending at x 640 gives max(620, 640 + 32) = 672. The
        // height, 150 + 41 = 191, leaves the stretching details panel nothing.
        dialog_->setFixedSize(width, TopHeight + ButtonsHeight);

        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dialog_->move(screen->availableGeometry().center() - dialog_->rect().center());
    }

    TStringList ErrorDetailLines() const override
    {
        TStringList lines;
        // One entry per text block: right after construction that is the lead text and two empty
        // lines from its trailing "\n\n".
        for (QTextBlock block = errorDetail_->document()->begin(); block.isValid(); block = block.next())
            lines.push_back(FromQString(block.text()));
        return lines;
    }
    void AddErrorDetail(std::string_view text) override
    {
        QTextCursor cursor(errorDetail_->document());
        cursor.movePosition(QTextCursor::End);
        for (const auto& line : ui::MessageAreaLinesOf(text)) {
            // Each line goes into a new block at the end, so the first added line follows the two
            // empty blocks.
            cursor.insertBlock();
            cursor.insertText(ToQString(line));
        }
    }

    std::string DetailButtonCaption() const override { return FromQString(detail_->text()); }
    void SetDetailButtonCaption(std::string_view caption) override { detail_->setText(ToQString(caption)); }
    // isHidden reflects the panel's own state, so this holds even while the dialog is not on
    // screen, where isVisible would be false.
    bool DetailsVisible() const override { return !details_->isHidden(); }
    void SetDetailsVisible(bool visible) override { details_->setVisible(visible); }

    int TopPanelHeight() const override { return top_->height(); }
    int ButtonPanelHeight() const override { return buttons_->height(); }
    int ClientHeight() const override { return dialog_->height(); }
    // A fixed height, so the user cannot resize; the width stays as the constructor set it.
    void SetClientHeight(int height) override { dialog_->setFixedHeight(height); }

    ui::IURLLabel& HelpCentreLink() override { return *helpCentre_; }
    ui::IURLLabel& ContactLink() override { return *contact_; }

    ui::TModalResult ShowModal() override
    {
        // Only OK accepts; Escape and the close box reject, giving mrCancel.
        return dialog_->exec() == QDialog::Accepted ? ui::mrOk : ui::mrCancel;
    }

private:
    void BuildTopPanel()
    {
        top_ = new QWidget(dialog_.get());
        top_->setObjectName(QStringLiteral("pnlTop"));
        top_->setFixedHeight(TopHeight);

        QLabel* heading = PlaceLabel(top_, ToQString(ui::SQLWarningHeading), TextLeft, 12);
        QFont bold = heading->font();
        bold.setBold(true);
        bold.setPointSize(10);
        heading->setFont(bold);
        // Sized again after the font change so the label fits the larger bold text.
        heading->adjustSize();

        auto* icon = new QLabel(top_);
        icon->setObjectName(QStringLiteral("imgWarning"));
        icon->setPixmap(dialog_->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
        icon->setGeometry(16, 12, 32, 32);

        PlaceLabel(top_, ToQString(ui::SQLWarningTemporaryLine), TextLeft, 44);
        QLabel* recurs = PlaceLabel(top_, ToQString(RecursLine), TextLeft, 70);
        helpCentre_ = new TURLLabel(top_);
        helpCentre_->setObjectName(QStringLiteral("lblHelpCentre"));
        helpCentre_->SetCaption(ui::SQLWarningHelpCentreCaption);
        // The link starts where the blanks in RecursLine begin: after the lead text's width in the
        // same font, on the same y.
        helpCentre_->move(
            TextLeft + recurs->fontMetrics().horizontalAdvance(ToQString(ui::SQLWarningRecursLead)), 70);
        helpCentre_->adjustSize();

        QLabel* contactLead = PlaceLabel(top_, ToQString(ui::SQLWarningContactLead), TextLeft, 104);
        contact_ = new TURLLabel(top_);
        contact_->setObjectName(QStringLiteral("lblContact"));
        contact_->SetCaption(ui::SQLWarningContactCaption);
        // Placed straight after the contact lead; its right edge depends on the desktop font and
        // feeds the dialog width.
        contact_->move(TextLeft +
                           contactLead->fontMetrics().horizontalAdvance(ToQString(ui::SQLWarningContactLead)),
                       104);
        contact_->adjustSize();
    }

    void BuildDetailsPanel()
    {
        details_ = new QWidget(dialog_.get());
        details_->setObjectName(QStringLiteral("pnlDetails"));
        errorDetail_ = new QTextEdit(details_);
        errorDetail_->setObjectName(QStringLiteral("errorDetail"));
        errorDetail_->setReadOnly(true);
        errorDetail_->setAcceptRichText(true);
        // A zero minimum lets the text area, and so its panel, shrink to nothing at the starting
        // height.
        errorDetail_->setMinimumHeight(0);
        errorDetail_->setPlainText(ToQString(std::string(ui::SQLWarningDetailLead) + "\n\n"));
        auto* layout = new QVBoxLayout(details_);
        layout->setContentsMargins(8, 0, 8, 0);
        layout->addWidget(errorDetail_);
    }

    void BuildButtonPanel()
    {
        buttons_ = new QWidget(dialog_.get());
        buttons_->setObjectName(QStringLiteral("pnlButtons"));
        buttons_->setFixedHeight(ButtonsHeight);
        QPushButton* ok = NewButton(buttons_, "btnOK", "OK");
        detail_ = NewButton(buttons_, "btnDetail", "&Details >>");
        // Details is the default button and holds the focus, so Enter presses Details.
        detail_->setDefault(true);
        detail_->setFocus();
        QObject::connect(ok, &QPushButton::clicked, dialog_.get(), &QDialog::accept);
        QObject::connect(detail_, &QPushButton::clicked,
                         [this] { ui::CallGuarded([this] { events_.btnDetailClick(); }); });
        auto* layout = new QHBoxLayout(buttons_);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addStretch();
        layout->addWidget(ok);
        layout->addWidget(detail_);
    }

    ui::ISQLWarningEvents& events_;
    std::unique_ptr<QDialog> dialog_;
    QWidget* top_ = nullptr;
    QWidget* details_ = nullptr;
    QWidget* buttons_ = nullptr;
    QTextEdit* errorDetail_ = nullptr;
    QPushButton* detail_ = nullptr;
    TURLLabel* helpCentre_ = nullptr;
    TURLLabel* contact_ = nullptr;
};

} // namespace

std::unique_ptr<ui::ISQLWarningView> NewQtSQLWarningView(ui::ISQLWarningEvents& events)
{
    return std::make_unique<QtSQLWarningView>(events);
}

} // namespace tarnwick::gui
