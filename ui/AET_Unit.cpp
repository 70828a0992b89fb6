#include "AET_Unit.h"
#include "ui_AET_Unit.h"

#include "entryrules.h"
#include "rawicon.h"

#include <QFont>
#include <QTextDocument>
#include <QTimer>

#include <array>
#include <cstdio>
#include <string_view>

using namespace entryrules;
using boxevents::enterKey;
using boxevents::escapeKey;

namespace {

constexpr QPoint windowPosition(5, 7);
constexpr int pictureInterval = 10'000; // ms
constexpr int pictureCount = 3;
constexpr int firstPicture = 3;
constexpr int noPicture = 0;

// The window was drawn with a Windows bitmap font that Linux does not have;
// the .ui names Liberation Sans, a plain sans font that any Debian system can
// install. It has Arial's metrics, not that font's, so texts run a little
// wider or narrower than on the platform the window was written for. It is
// named there rather than substituted for the Windows name at run time: Qt
// asks fontconfig for a list of fallback fonts under each name a font goes
// by, some 5 million instructions of every start.
//
// The .ui gives font heights in pixels as the dynamic property
// "pixelHeight", since a .ui font has only whole points.
void applyPixelHeights(QWidget *root)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets << root;
    for (QWidget *widget : std::as_const(widgets)) {
        const QVariant height = widget->property("pixelHeight");
        if (height.isValid()) {
            QFont font = widget->font();
            font.setPixelSize(height.toInt());
            widget->setFont(font);
        }
    }
}

// A limit as a person reads it, with the fewest decimals that show it (no
// limit has more than three): the entry rules' fixed-point writer, whose
// digits std::to_chars writes as a whole number. Its shortest form of a
// double would bring 128 KiB of tables into memory as the window starts,
// for these few limits.
QString limitText(double value)
{
    char digits[32];
    std::string_view text(digits, writeFixed(digits, digits + sizeof digits, value, 3) - digits);
    while (text.ends_with('0'))
        text.remove_suffix(1);
    if (text.ends_with('.'))
        text.remove_suffix(1);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// What a screen reader says of an entry box besides its name: what a sighted
// user reads on its unit label, and the range that an entry is held to.
QString entryDescription(const char *caption, const Range &range)
{
    return QStringLiteral("%1, from %2 to %3")
        .arg(QString::fromLatin1(caption), limitText(range.lowerReplacement), limitText(range.upper));
}

std::u16string_view utf16(const QString &text)
{
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

} // namespace

TAET_Form::TAET_Form(QWidget *Owner)
    : FormWindow(Owner),
      ui(std::make_unique<Ui::TAET_Form>()),
      Timer1(new QTimer(this))
{
    Q_INIT_RESOURCE(resources); // the pictures live in this static library
    ui->setupUi(this);
    // Not in the .ui file, whose icons Qt reads through its image plugins;
    // the 64 px pixels keep the icon sharp on a screen at 2x.
    setWindowIcon(rawIcon({{QStringLiteral(":/icons/app-icon.rgba"), QSize(32, 32)},
                           {QStringLiteral(":/icons/app-icon@2x.rgba"), QSize(64, 64)}}));
    move(windowPosition);
    applyPixelHeights(ui->ClientArea);
    ui->Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    // A box of automatic height is as high as its font's line.
    ui->PressureEdit->resize(ui->PressureEdit->width(), ui->PressureEdit->fontMetrics().height());

    connect(this, &FormWindow::firstActivated, this, &TAET_Form::FormActivate);
    connect(ui->TempEdit, &EditBox::keyDown, this, &TAET_Form::TempEditKeyDown);
    connect(ui->PressureEdit, &EditBox::keyDown, this, &TAET_Form::PressureEditKeyDown);
    connect(ui->AET_Memo, &MemoBox::keyDown, this, &TAET_Form::AET_MemoKeyDown);
    connect(ui->TempEdit, &EditBox::entered, this, &TAET_Form::TempEditEnter);
    connect(ui->PressureEdit, &EditBox::entered, this, &TAET_Form::PressureEditEnter);
    connect(ui->AET_Memo, &MemoBox::entered, this, &TAET_Form::AET_MemoEnter);
    connect(ui->TempUnitsLabel, &UnitLabel::clicked, this, &TAET_Form::TempUnitsLabelClick);
    connect(ui->PressureUnitsLabel, &UnitLabel::clicked, this, &TAET_Form::PressureUnitsLabelClick);
    connect(ui->AET_UnitsLabel, &UnitLabel::clicked, this, &TAET_Form::AET_UnitsLabelClick);
    connect(ui->Exit1, &QAction::triggered, this, &TAET_Form::Exit1Click);
    connect(ui->Instructions1, &QAction::triggered, this, &TAET_Form::Instructions1Click);
    connect(ui->About1, &QAction::triggered, this, &TAET_Form::About1Click);
    connect(ui->OkButton, &QPushButton::clicked, this, &TAET_Form::OkButtonClick);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TAET_Form::Timer1Timer);
    Timer1->start(pictureInterval);
    DescribeEntries();
}

TAET_Form::~TAET_Form() = default;

// --- Calculator ------------------------------------------------------------

void TAET_Form::UpdateDisplay()
{
    std::snprintf(TextBuffer, sizeof TextBuffer, "%s", temperatureCaption(TempInCelsius));
    ui->TempUnitsLabel->setText(QString::fromLatin1(TextBuffer));
    ui->AET_UnitsLabel->setText(QString::fromLatin1(TextBuffer));
    std::snprintf(TextBuffer, sizeof TextBuffer, "%s", pressureCaption(PressureInTorr));
    ui->PressureUnitsLabel->setText(QString::fromLatin1(TextBuffer));

    if (!PressureValid)
        return;
    if (TempValid) {
        WorkAET = ComputeAET();
        SetText(*ui->AET_Memo, formatTemperature(WorkAET));
    } else if (AET_Valid) {
        WorkTemp = ComputeActualTemp();
        SetText(*ui->TempEdit, formatTemperature(WorkTemp));
    }
}

double TAET_Form::ComputeAET() const
{
    return aetInDisplayUnits(TempValue, PressureValue, {TempInCelsius, PressureInTorr});
}

double TAET_Form::ComputeActualTemp() const
{
    return actualInDisplayUnits(TempValue, PressureValue, {TempInCelsius, PressureInTorr});
}

// Trims the box's text, and if it is a number, limits it, stores it in Value
// and shows it formatted. Returns whether the entry was committed.
bool TAET_Form::CommitEntry(BoxText &Box, const Range &Limits, std::string (*Format)(double), double &Value)
{
    EntryText = TextBuffer;
    const QString typed = Box.boxText();
    const std::u16string_view kept = trimmed(utf16(typed));
    Box.setBoxText(QStringView(kept.data(), std::ssize(kept)).toString());
    const std::optional<double> entry = readEntry(kept, Limits);
    if (!entry)
        return false;
    EntryValue = *entry;
    Value = EntryValue;
    SetText(Box, Format(Value));
    return true;
}

void TAET_Form::Clear(BoxText &Box)
{
    SetText(Box, {});
}

// Every text reaches a box through the working buffer, in Latin-1.
void TAET_Form::SetText(BoxText &Box, const std::string &Text)
{
    std::snprintf(TextBuffer, sizeof TextBuffer, "%s", Text.c_str());
    Box.setBoxText(QString::fromLatin1(TextBuffer));
}

// The end of every key handler: Enter commits the box and refreshes, Esc
// only refreshes, and any other key has done all it does by clearing flags.
void TAET_Form::FinishKey(quint16 Key, bool &Valid, BoxText &Box, const Range &Limits, std::string (*Format)(double),
                          double &Value)
{
    if (Key == enterKey)
        Valid = CommitEntry(Box, Limits, Format, Value);
    if (Key == enterKey || Key == escapeKey)
        UpdateDisplay();
}

void TAET_Form::TempEditKeyDown(QObject *, quint16 &Key, Qt::KeyboardModifiers)
{
    AET_Valid = false;
    Clear(*ui->AET_Memo);
    TempValid = false;
    FinishKey(Key, TempValid, *ui->TempEdit, temperatureRange(TempInCelsius), formatTemperature, TempValue);
}

void TAET_Form::PressureEditKeyDown(QObject *, quint16 &Key, Qt::KeyboardModifiers)
{
    PressureValid = false;
    FinishKey(Key, PressureValid, *ui->PressureEdit, pressureRange(PressureInTorr), formatPressure, PressureValue);
}

void TAET_Form::AET_MemoKeyDown(QObject *, quint16 &Key, Qt::KeyboardModifiers)
{
    TempValid = false;
    Clear(*ui->TempEdit);
    AET_Valid = false;
    FinishKey(Key, AET_Valid, *ui->AET_Memo, temperatureRange(TempInCelsius), formatTemperature, TempValue);
}

void TAET_Form::TempEditEnter()
{
    TempValid = false;
    Clear(*ui->TempEdit);
    AET_Valid = false;
    Clear(*ui->AET_Memo);
    UpdateDisplay();
}

void TAET_Form::PressureEditEnter()
{
    PressureValid = false;
    Clear(*ui->PressureEdit);
}

void TAET_Form::AET_MemoEnter()
{
    AET_Valid = false;
    Clear(*ui->AET_Memo);
    TempValid = false;
    Clear(*ui->TempEdit);
    UpdateDisplay();
}

void TAET_Form::ToggleUnit(bool &InFirstUnit)
{
    InFirstUnit = !InFirstUnit;
    TempValid = false;
    Clear(*ui->TempEdit);
    PressureValid = false;
    Clear(*ui->PressureEdit);
    AET_Valid = false;
    Clear(*ui->AET_Memo);
    UpdateDisplay();
    DescribeEntries();
}

void TAET_Form::DescribeEntries()
{
    const QString temperature = entryDescription(temperatureCaption(TempInCelsius), temperatureRange(TempInCelsius));
    ui->TempEdit->setAccessibleDescription(temperature);
    ui->AET_Memo->setAccessibleDescription(temperature);
    ui->PressureEdit->setAccessibleDescription(
        entryDescription(pressureCaption(PressureInTorr), pressureRange(PressureInTorr)));
}

void TAET_Form::TempUnitsLabelClick()
{
    ToggleUnit(TempInCelsius);
}

void TAET_Form::PressureUnitsLabelClick()
{
    ToggleUnit(PressureInTorr);
}

void TAET_Form::AET_UnitsLabelClick()
{
    ToggleUnit(TempInCelsius);
}

// Runs once, at the window's first activation, before the first box is
// entered. It resets the unit flags without rewriting the captions, which
// is right only because the captions still show the description's units.
void TAET_Form::FormActivate()
{
    ReturnToPictures();
    AET_Valid = TempValid = PressureValid = false;
    TempInCelsius = PressureInTorr = true;
    TempValue = PressureValue = -1;
    Clear(*ui->AET_Memo);
    DescribeEntries();
}

// --- Information panels and pictures ---------------------------------------

void TAET_Form::ShowPicture(int Step)
{
    const std::array<QWidget *, pictureCount> images{ui->Image1, ui->Image2, ui->Image3};
    for (int i = 0; i < pictureCount; ++i)
        setControlVisible(images[i], i + 1 == Step);
}

void TAET_Form::ShowPanel(QWidget *Panel, QWidget *Other)
{
    setControlVisible(Panel, true);
    setControlVisible(ui->OkButton, true);
    setControlVisible(Other, false);
    ShowPicture(noPicture);
}

void TAET_Form::Instructions1Click()
{
    ShowPanel(ui->InstructionsMemo, ui->AboutMemo);
}

void TAET_Form::About1Click()
{
    ShowPanel(ui->AboutMemo, ui->InstructionsMemo);
}

void TAET_Form::ReturnToPictures()
{
    setControlVisible(ui->AboutMemo, false);
    setControlVisible(ui->InstructionsMemo, false);
    setControlVisible(ui->OkButton, false);
    PictureStep = firstPicture;
    ShowPicture(PictureStep);
}

void TAET_Form::OkButtonClick()
{
    ReturnToPictures();
}

void TAET_Form::Timer1Timer()
{
    if (!ui->InstructionsMemo->isHidden() || !ui->AboutMemo->isHidden()) {
        ShowPicture(noPicture);
        return;
    }
    PictureStep = PictureStep > 1 ? PictureStep - 1 : pictureCount;
    ShowPicture(PictureStep);
}

void TAET_Form::Exit1Click()
{
    close();
}
