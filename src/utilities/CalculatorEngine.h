// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <functional>

namespace utilities {

// The calculator's keys, one per button of the window.
enum class CalcKey {
    Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Zero, Point,
    Plus, Minus, Multiply, Divide, Power, Mod, Equal,
    Memory, MemoryPlus, Recall, MemoryClear, Clear, ClearAll,
    Abs, Int, Sign, Reciprocal, Square, Cube, SquareRoot, CubeRoot, Factorial, Percent,
    PlusMinus, Pi, Round, Len, Exp, Ln, Log, Hex, Oct, Bin,
    Sin, Cos, Tan, Sinh, Cosh, Tanh,
    SecondFunction, Shift,
};

enum class AngleUnit { Radian, Degree };

// The key-driven calculator without any widget: the display text is the source of every
// operand, one binary operation waits for "=", and there is no precedence.
class CalculatorEngine {
public:
    static constexpr int maxEntry = 20;

    // Display texts of the failures; each reads as 0 afterwards.
    static const QString divisionByZero;
    static const QString invalidInput;
    static const QString infinity;
    static const QString overflow;

    // The state of a freshly loaded window: empty display, no pending operation, modes off.
    CalculatorEngine();

    void press(CalcKey key);

    const QString& display() const { return m_display; }
    // Text typed or pasted into the display; read by the next computing key.
    void setDisplay(const QString& text) { m_display = text; }

    void setAngleUnit(AngleUnit unit) { m_angle = unit; }
    AngleUnit angleUnit() const { return m_angle; }
    bool secondFunction() const { return m_second; }
    bool inverse() const { return m_inverse; }
    double memory() const { return m_memory; }
    int entryCount() const { return m_count; }

    // Called when a key refuses its operand (division by zero); the window sounds a beep.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    // Clears the bit buffer of "Bin".
    void initialise();
    // Current value = value of the display.
    void assessReadout();

    // The number a text reads as: blanks ignored, sign, digits, one point and an exponent up
    // to the first other character; 0 when no number starts the text.
    static double valueOf(const QString& text);
    // A blank (or minus) before the number, "." as point, no zero before the point of a
    // fraction, 15 significant digits, exponent form for very large and small magnitudes.
    static QString numberForm(double value);

private:
    enum class Operation { None, Subtract, Multiply, Divide, Add, Power, Mod };
    enum class Failure { None, DivisionByZero, InvalidInput, Infinity, Overflow };

    struct Outcome {
        double value = 0;
        Failure failure = Failure::None;
    };

    void digit(int digit);
    void zero();
    void point();
    void operation(Operation op);
    void equal();
    void function(CalcKey key);
    void trigonometric(CalcKey key);
    // Shows the number, or the failure it stands for; true when a number was shown.
    bool showResult(const Outcome& outcome);
    void showFailure(Failure failure);
    Outcome binary(double first, double second) const;
    Outcome unary(CalcKey key, double value);
    Outcome binaryDigits(double value);
    double toRadians(double value) const;
    double fromRadians(double value) const;

    QString m_display;
    double m_memory = 0;
    double m_first = 0;
    int m_count = 0;
    double m_value = 0;
    double m_result = 0;
    Operation m_pending = Operation::None;
    bool m_inverse = false;
    bool m_second = false;
    bool m_newNumber = false;
    std::array<int, 41> m_bits{};
    AngleUnit m_angle = AngleUnit::Radian;
    std::function<void()> m_beep;
};

} // namespace utilities
