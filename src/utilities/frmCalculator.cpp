// SPDX-License-Identifier: GPL-3.0-or-later
#include "utilities/frmCalculator.h"

#include "widgets/Named.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

using utilities::AngleUnit;
using utilities::CalcKey;
using widgets::named;

namespace {

// Builds a calculator window from two key tables and passes each click to a CalculatorEngine,
// which does the arithmetic. The tables are laid out left to right in rows of this many columns,
// and each entry becomes a button bound to its CalcKey. On a click the display text goes into the
// engine, the key is pressed there, and the engine's display comes back, so typed text and clicked
// digits meet in one place. The window itself keeps no numbers, just the colours of the two mode
// keys.
constexpr int keyColumns = 8;

struct KeyEntry {
    // Becomes the button's object name. buildKeys looks up "cmd2ndHalf", "cmdShift" and "Equal" by
    // it, so those three must keep their spelling.
    const char* name;
    const char* caption;
    // An empty text means the button gets no tool tip.
    const char* toolTip;
    CalcKey key;
};

// Function and operator keys in reading order, keyColumns to a row; the digits follow.
constexpr KeyEntry functionKeys[] = {
    {"cmd2ndHalf", "2ndf", "Second Half Function key", CalcKey::SecondFunction},
    {"cmdShift", "Shift", "Shift key is used to calculate inverse functions", CalcKey::Shift},
    {"cmdSin", "Sin", "Sin", CalcKey::Sin},
    {"cmdCos", "Cos", "Cosine", CalcKey::Cos},
    {"cmdTan", "Tan", "Tangent", CalcKey::Tan},
    {"cmdSinh", "Sinh", "", CalcKey::Sinh},
    {"cmdCosh", "Cosh", "", CalcKey::Cosh},
    {"cmdTanh", "Tanh", "", CalcKey::Tanh},

    {"cmdExp", "Exp", "Exponential key", CalcKey::Exp},
    {"cmdln", "ln", "Natural Logarithm base e", CalcKey::Ln},
    {"cmdlog", "log", "10 base Logarithm", CalcKey::Log},
    {"cmdPower", "x^y", "", CalcKey::Power},
    {"SqRoot", "Sqrt", "Returns the Square root value", CalcKey::SquareRoot},
    {"cmdsqr3", "Sqr3", "Returns the Cube root value", CalcKey::CubeRoot},
    {"cmdSqr", "x^2", "Calculates the Square value", CalcKey::Square},
    {"cmdCube", "x^3", "Calculates the Cube value", CalcKey::Cube},

    {"cmdABS", "Abs", "Returns the Absolute value of any number", CalcKey::Abs},
    {"cmInt", "Int", "calculator button", CalcKey::Int},
    {"cmdSign", "Sign", "", CalcKey::Sign},
    {"cmdinvx", "1/X", "Calculates the Inverse number", CalcKey::Reciprocal},
    {"cmdFact", "n!", "Calculates the Factorial of any number", CalcKey::Factorial},
    {"Percent", "%", "", CalcKey::Percent},
    {"cmdRnd", "Rnd", "Calculates the roung figure upto any desired  decimal place", CalcKey::Round},
    {"cmdLen", "Len", "Calculates the Length of numbers", CalcKey::Len},

    {"cmdHex", "Hex", "Calculates the Hexadecimal value", CalcKey::Hex},
    {"cmdOct", "Oct", "Calculates the Octal number", CalcKey::Oct},
    {"cmdBin", "Bin", "Calculates the Binary equivalent", CalcKey::Bin},
    {"cmdPi", "Pi", "Displays Pi", CalcKey::Pi},
    {"cmdMod", "Mod", "", CalcKey::Mod},
    {"Plus_minus", "+/-", "calculator button", CalcKey::PlusMinus},
    {"MemoCancel", "MC", "Clears the Memory", CalcKey::MemoryClear},
    {"Recall", "MR", "Memory Recall", CalcKey::Recall},
};

// The number pad: four rows of digits and operators beside the clearing and memory keys.
constexpr KeyEntry padKeys[] = {
    {"ButtonNum(6)", "7", "", CalcKey::Digit7},
    {"ButtonNum(7)", "8", "", CalcKey::Digit8},
    {"ButtonNum(8)", "9", "", CalcKey::Digit9},
    {"cmdDiv", "/", "", CalcKey::Divide},
    {"Clear", "C", "", CalcKey::Clear},
    {"ClearAll", "CE", "", CalcKey::ClearAll},
    {"Memory", "M", "", CalcKey::Memory},
    {"Summation", "M+", "Returns from Memory", CalcKey::MemoryPlus},

    {"ButtonNum(3)", "4", "", CalcKey::Digit4},
    {"ButtonNum(4)", "5", "", CalcKey::Digit5},
    {"ButtonNum(5)", "6", "", CalcKey::Digit6},
    {"cmdMul", "X", "", CalcKey::Multiply},
    {"ButtonNum(0)", "1", "", CalcKey::Digit1},
    {"ButtonNum(1)", "2", "", CalcKey::Digit2},
    {"ButtonNum(2)", "3", "", CalcKey::Digit3},
    {"cmdMinus", "-", "", CalcKey::Minus},

    {"Button_Zero", "0", "", CalcKey::Zero},
    {"Poin", ".", "", CalcKey::Point},
    {"Equal", "=", "", CalcKey::Equal},
    {"cmdPlus", "+", "", CalcKey::Plus},
};

} // namespace

frmCalculator::frmCalculator(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCalculator"));
    setWindowTitle(QStringLiteral("Scientific Calculator"));
    setModal(true);
    // The engine has no sound of its own here; it is handed a callback that beeps through the
    // application.
    m_engine.setBeep([] { QApplication::beep(); });

    auto* layout = new QVBoxLayout(this);
    txtDisplay = named(new QLineEdit(this), "txtDisplay");
    txtDisplay->setAlignment(Qt::AlignRight);
    txtDisplay->setToolTip(QStringLiteral("DISPLAYS THE NUMBERS"));
    layout->addWidget(txtDisplay);

    auto* angles = new QHBoxLayout;
    optRadian = named(new QRadioButton(QStringLiteral("Radian"), this), "optRadian");
    optDegree = named(new QRadioButton(QStringLiteral("Degree"), this), "optDegree");
    // Checked before the connect below, so this first setting does not call the engine.
    optRadian->setChecked(true);
    angles->addWidget(optRadian);
    angles->addWidget(optDegree);
    angles->addStretch();
    layout->addLayout(angles);
    // One connection serves both buttons. They share a parent and exclude each other, so choosing
    // Degree switches Radian off and arrives here with `on` false.
    connect(optRadian, &QRadioButton::toggled, this, [this](bool on) {
        m_engine.setAngleUnit(on ? AngleUnit::Radian : AngleUnit::Degree);
    });

    layout->addLayout(buildKeys());
}

// Creates the buttons in table order, then picks out the three that need special treatment. The 32
// function keys fill rows 0 to 3, so the pad starts at row 4, column 0. The function table must
// stay a multiple of keyColumns long, or the pad would begin in the middle of a row.
QGridLayout* frmCalculator::buildKeys()
{
    auto* grid = new QGridLayout;
    int position = 0;
    auto place = [&](const KeyEntry& key) {
        QPushButton* button = addKey(key.name, QString::fromLatin1(key.caption),
                                     QString::fromLatin1(key.toolTip), key.key);
        // The running position gives the cell: "=" is entry 50 counted from 0, so it lands in row
        // 50 / 8 = 6, column 50 % 8 = 2.
        grid->addWidget(button, position / keyColumns, position % keyColumns);
        ++position;
        return button;
    };
    for (const KeyEntry& key : functionKeys)
        place(key);
    for (const KeyEntry& key : padKeys)
        place(key);

    // The lookups need the buttons to exist already, and their results are used without a null
    // check just below.
    cmd2ndHalf = findChild<QPushButton*>(QStringLiteral("cmd2ndHalf"));
    cmdShift = findChild<QPushButton*>(QStringLiteral("cmdShift"));
    Equal = findChild<QPushButton*>(QStringLiteral("Equal"));
    // White marks a mode key that has not been pressed yet; paintMode uses other colours from the
    // first press on.
    for (QPushButton* mode : {cmd2ndHalf, cmdShift})
        mode->setStyleSheet(QStringLiteral("background-color: white"));
    // Enter in the display computes instead of closing the window.
    Equal->setDefault(true);
    return grid;
}

QPushButton* frmCalculator::addKey(const char* name, const QString& caption, const QString& toolTip, CalcKey key)
{
    auto* button = named(new QPushButton(caption, this), name);
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // then take Enter away from "=".
    button->setAutoDefault(false);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
    return button;
}

// The display text is copied into the engine before the key acts, so whatever the user typed or
// edited counts as the current entry. Reversing the first two steps would make the key work on the
// old text.
void frmCalculator::press(CalcKey key)
{
    m_engine.setDisplay(txtDisplay->text());
    m_engine.press(key);
    txtDisplay->setText(m_engine.display());
    // The colour is read back from the engine after the press instead of being toggled here, so
    // the button cannot drift from the real mode.
    if (key == CalcKey::SecondFunction)
        paintMode(cmd2ndHalf, m_engine.secondFunction());
    else if (key == CalcKey::Shift)
        paintMode(cmdShift, m_engine.inverse());
    else if (key == CalcKey::Clear || key == CalcKey::ClearAll)
        txtDisplay->setFocus();
}

// Yellow stands for a mode that is on, red for one that has been switched off again.
void frmCalculator::paintMode(QPushButton* button, bool on)
{
    button->setStyleSheet(on ? QStringLiteral("background-color: yellow") : QStringLiteral("background-color: red"));
}

void frmCalculator::Initialise()
{
    m_engine.initialise();
}

// The engine assesses its own copy of the display, so the text box is copied over first. Nothing
// is written back to the box.
void frmCalculator::Assess_Readout()
{
    m_engine.setDisplay(txtDisplay->text());
    m_engine.assessReadout();
}

// Centres the window each time it is shown, so a position the user dragged it to is not kept for
// the next showing. In a free area of 1920 by 1040 at the origin, a 400 by 300 window moves to
// (959 - 199, 519 - 149), which is (760, 370). Without a screen it stays where it is.
void frmCalculator::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}
