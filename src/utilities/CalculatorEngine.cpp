// SPDX-License-Identifier: GPL-3.0-or-later
#include "utilities/CalculatorEngine.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <limits>
#include <numbers>

namespace utilities {

namespace {

// Runs a key-driven calculator whose display text is also its input. press routes a key to an
// entry, operation or function method, and those that compute first call assessReadout, which
// turns the text into m_value through valueOf. Arithmetic results travel as an Outcome to
// showResult, which writes the number or a failure text into m_display. m_count holds the length
// of the current entry, and at 0 the next digit starts a new one. A binary operation needs its
// key, then the second operand, then "=", with m_first and m_pending carrying the first half
// across.
constexpr double pi = std::numbers::pi;
// The largest whole part "Bin" can spread over its 40 bit positions.
constexpr double maxBinary = 1099511627775.0;
// 171! no longer fits a double.
constexpr double maxFactorial = 170;

bool isBlank(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

// Gate before the integer conversions of Mod, Hex and Oct, because converting an out-of-range
// double is undefined. Infinities fail it, and so does NaN, since its comparisons are false.
bool fitsInt32(double value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// Rounds half to even, as the integer conversions of the keys do.
double roundEven(double value)
{
    // nearbyint follows the current floating-point rounding mode. The default mode gives 2.5 -> 2
    // and 3.5 -> 4.
    return std::nearbyint(value);
}

// Whether a decimal text out of a double's range ("0.5e400", "12e-400": digits, a point, an
// exponent) is too large rather than too small: the power of ten of its first significant digit,
// its place in the digits plus the exponent, is positive.
bool isTooLarge(const std::string& number)
{
    const std::size_t e = number.find('e');
    const std::string_view mantissa = std::string_view(number).substr(0, e);
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos)
        return false;
    // Without a point the whole mantissa is the integer part, so its end stands in for the point.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const auto places = [](std::size_t count) { return static_cast<long long>(count); };
    // "0.5e400" has first 2 and point 1, which gives -1, and the exponent lifts it to 399: too
    // large. "12e-400" has first 0 and point 2, which gives 1 and then -399: too small.
    long long power = first < point ? places(point - first) - 1 : -places(first - point);
    if (e != std::string::npos) {
        // Capped: an exponent of any length only has to outweigh the digits' own places.
        const std::string_view written = std::string_view(number).substr(e + 1);
        const bool negative = written.starts_with('-');
        const bool hasSign = negative || written.starts_with('+');
        long long exponent = 0;
        for (const char digit : written.substr(hasSign ? 1 : 0))
            exponent = std::min(exponent * 10 + (digit - '0'), 1'000'000'000LL);
        power += negative ? -exponent : exponent;
    }
    return power > 0;
}

} // namespace

// These texts begin with a letter, so valueOf finds no digits in them and returns 0.
const QString CalculatorEngine::divisionByZero = QStringLiteral("Division By Zero");
const QString CalculatorEngine::invalidInput = QStringLiteral("Invalid input for function");
const QString CalculatorEngine::infinity = QStringLiteral("Infinity...");
const QString CalculatorEngine::overflow = QStringLiteral("Overflow");

CalculatorEngine::CalculatorEngine() = default;

// Copies the longest numeric prefix into a plain ASCII buffer and lets from_chars convert it, so
// the locale plays no part. Blanks go first, which makes " 12" and "1 2" both read as 12.
double CalculatorEngine::valueOf(const QString& text)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar ch : text)
        if (!isBlank(ch))
            compact += ch;

    std::string number;
    qsizetype i = 0;
    const qsizetype n = compact.size();
    bool negative = false;
    // The sign is kept apart because from_chars accepts no leading plus.
    if (i < n && (compact[i] == u'+' || compact[i] == u'-'))
        negative = compact[i++] == u'-';
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar ch = compact[i];
        // isDigit also accepts decimal digits of other scripts, which would not survive the cast
        // to char; the code limit keeps ASCII ones only.
        if (ch.isDigit() && ch.unicode() < 128) {
            number += char(ch.unicode());
            digits = true;
        } else if (ch == u'.' && !point) {
            number += '.';
            point = true;
        } else {
            // A second point ends the number as well, so "1.2.3" reads as 1.2.
            break;
        }
    }
    if (!digits)
        return 0;
    // The marker may be e or d in either case and is stored as "e", the form from_chars knows:
    // "1D3" reads as 1000. The exponent is built aside and joined only if it has a digit, so "5e+"
    // still reads as 5.
    if (i < n && QStringLiteral("eEdD").contains(compact[i])) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < n && (compact[j] == u'+' || compact[j] == u'-')) {
            exponent += char(compact[j++].unicode());
        }
        bool exponentDigits = false;
        for (; j < n && compact[j].isDigit() && compact[j].unicode() < 128; ++j) {
            exponent += char(compact[j].unicode());
            exponentDigits = true;
        }
        if (exponentDigits)
            number += exponent;
    }

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large reads as infinity, which every key shows as an overflow; too small as 0.
        value = isTooLarge(number) ? std::numeric_limits<double>::infinity() : 0;
    } else if (error != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

// Expects a finite value; showResult and the Recall key check that beforehand. The text must stay
// readable for valueOf, as the next computing key parses it again.
QString CalculatorEngine::numberForm(double value)
{
    // Negative zero equals 0 too, so it never shows a minus sign.
    if (value == 0)
        return QStringLiteral(" 0");
    // Examples: 0.5 becomes " .5", -0.5 becomes "-.5" and 1e20 becomes " 1E+20".
    QString text = QString::number(value, 'G', 15);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    if (!text.startsWith(u'-'))
        text.prepend(u' ');
    return text;
}

void CalculatorEngine::initialise()
{
    m_bits.fill(0);
}

void CalculatorEngine::assessReadout()
{
    m_value = valueOf(m_display);
}

void CalculatorEngine::press(CalcKey key)
{
    switch (key) {
    case CalcKey::Digit1: case CalcKey::Digit2: case CalcKey::Digit3:
    case CalcKey::Digit4: case CalcKey::Digit5: case CalcKey::Digit6:
    case CalcKey::Digit7: case CalcKey::Digit8: case CalcKey::Digit9:
        // Relies on Digit1 to Digit9 standing consecutively in CalcKey: Digit4 lies 3 after Digit1
        // and gives 4.
        digit(int(key) - int(CalcKey::Digit1) + 1);
        return;
    case CalcKey::Zero: zero(); return;
    case CalcKey::Point: point(); return;
    case CalcKey::Plus: operation(Operation::Add); return;
    case CalcKey::Minus: operation(Operation::Subtract); return;
    case CalcKey::Multiply: operation(Operation::Multiply); return;
    case CalcKey::Divide: operation(Operation::Divide); return;
    case CalcKey::Power: operation(Operation::Power); return;
    case CalcKey::Mod: operation(Operation::Mod); return;
    case CalcKey::Equal: equal(); return;
    case CalcKey::Memory:
        assessReadout();
        m_memory = m_value;
        // The display keeps its number, but the zero count makes the next digit replace it instead
        // of extending it.
        m_count = 0;
        return;
    case CalcKey::MemoryPlus:
        assessReadout();
        m_memory += m_value;
        m_count = 0;
        return;
    case CalcKey::Recall:
        // Repeated additions can carry the memory past the range of a double, and numberForm takes
        // finite values only.
        m_display = std::isfinite(m_memory) ? numberForm(m_memory) : overflow;
        return;
    case CalcKey::MemoryClear: m_memory = 0; return;
    case CalcKey::Clear:
        m_display = QStringLiteral("0");
        m_value = 0;
        m_count = 0;
        return;
    case CalcKey::ClearAll:
        // CE clears the entry and the memory; the pending operation and the entry count stay.
        m_display = QStringLiteral("0");
        m_value = 0;
        m_memory = 0;
        return;
    // Both mode keys are toggles. The functions read the modes without resetting them, so a mode
    // holds until its key is pressed again.
    case CalcKey::SecondFunction: m_second = !m_second; return;
    case CalcKey::Shift: m_inverse = !m_inverse; return;
    case CalcKey::Sin: case CalcKey::Cos: case CalcKey::Tan:
    case CalcKey::Sinh: case CalcKey::Cosh: case CalcKey::Tanh:
        trigonometric(key);
        return;
    default:
        // The remaining keys each work on the displayed value alone.
        function(key);
        return;
    }
}

void CalculatorEngine::digit(int digit)
{
    // Set by a successful "=": the first digit then replaces the result, whatever m_count says.
    if (m_newNumber) {
        m_display = numberForm(digit);
        m_count = 1;
        m_newNumber = false;
    } else if (m_count <= 0) {
        m_display = numberForm(digit);
        m_count = 1;
    } else if (m_count < maxEntry) {
        m_display += QString::number(digit);
        ++m_count;
    }
}

void CalculatorEngine::zero()
{
    if (m_newNumber) {
        m_display = QStringLiteral("0");
        m_count = 1;
        m_newNumber = false;
    } else if (m_count <= 0) {
        m_display = QStringLiteral("0");
        m_count = 1;
    } else if (m_count < maxEntry) {
        // An entry of zeros alone stays "0"; after a point or a non-zero digit the zero counts,
        // so 0.05 can be typed.
        if (valueOf(m_display) != 0 || m_display.contains(u'.')) {
            m_display += u'0';
            ++m_count;
        } else {
            m_display = QStringLiteral("0");
        }
    }
}

void CalculatorEngine::point()
{
    // The point takes one of the maxEntry places and is appended to whatever the display holds.
    // After Clear, point and 5 give "0.5".
    if (m_count < maxEntry) {
        m_display += u'.';
        ++m_count;
    }
}

// A waiting operation is replaced, not worked out first: 2 + 3 * 4 = takes 3 as the first operand
// at "*" and shows 12.
void CalculatorEngine::operation(Operation op)
{
    assessReadout();
    m_first = m_value;
    m_pending = op;
    m_display.clear();
    // The second operand is a new entry with its own character limit.
    m_count = 0;
}

void CalculatorEngine::equal()
{
    assessReadout();
    // m_pending and m_first outlive the key, so "=" pressed again applies the operation to the
    // shown result: 2 + 3 = gives 5, and the next "=" computes 2 + 5. With no operation chosen
    // yet, the last result is shown again.
    const Outcome outcome = m_pending == Operation::None ? Outcome{m_result} : binary(m_first, m_value);
    if (showResult(outcome)) {
        m_result = outcome.value;
        m_newNumber = true;
    }
}

// Only divisions by zero and the Mod range are refused here. Other bad results come back as
// infinity or NaN, for example a negative base with a fractional power, and showResult sorts them
// out.
CalculatorEngine::Outcome CalculatorEngine::binary(double first, double second) const
{
    switch (m_pending) {
    case Operation::Subtract: return {first - second};
    case Operation::Multiply: return {second * first};
    case Operation::Divide:
        if (second == 0)
            return {0, Failure::DivisionByZero};
        return {first / second};
    case Operation::Add: return {second + first};
    case Operation::Power:
        // pow would return infinity here, which showResult would report as an overflow.
        if (first == 0 && second < 0)
            return {0, Failure::DivisionByZero};
        return {std::pow(first, second)};
    case Operation::Mod: {
        // Both operands are rounded before the checks, so a divisor of 0.4 counts as 0. 7.5 Mod 3
        // becomes 8 Mod 3 = 2, and the result takes the sign of the dividend: -7 Mod 3 is -1.
        const double dividend = roundEven(first);
        const double divisor = roundEven(second);
        if (!fitsInt32(dividend) || !fitsInt32(divisor))
            return {0, Failure::Overflow};
        if (divisor == 0)
            return {0, Failure::DivisionByZero};
        // 64-bit, so the smallest int32 modulo -1 cannot trap.
        return {double(std::int64_t(dividend) % std::int64_t(divisor))};
    }
    case Operation::None: break;
    }
    return {m_result};
}

// An explicit failure goes first. After that NaN means an argument outside the function's domain
// and infinity means a result too large, so the calculations can leave both to this check.
bool CalculatorEngine::showResult(const Outcome& outcome)
{
    if (outcome.failure != Failure::None) {
        showFailure(outcome.failure);
        return false;
    }
    if (!std::isfinite(outcome.value)) {
        showFailure(std::isnan(outcome.value) ? Failure::InvalidInput : Failure::Overflow);
        return false;
    }
    m_display = numberForm(outcome.value);
    return true;
}

void CalculatorEngine::showFailure(Failure failure)
{
    switch (failure) {
    case Failure::DivisionByZero: m_display = divisionByZero; break;
    case Failure::InvalidInput: m_display = invalidInput; break;
    case Failure::Infinity: m_display = infinity; break;
    case Failure::Overflow: m_display = overflow; break;
    case Failure::None: return;
    }
    // With the count at 0 the next digit replaces the message.
    m_count = 0;
    // Calling an empty std::function throws, so the beep is tested before use.
    if (failure == Failure::DivisionByZero && m_beep)
        m_beep();
}

// Handles the one-operand keys. Apart from PlusMinus, they leave the count at 0, so the next digit
// starts a new entry.
void CalculatorEngine::function(CalcKey key)
{
    assessReadout();
    const double value = m_value;
    switch (key) {
    case CalcKey::Sign:
        m_display = QString::number(value > 0 ? 1 : value < 0 ? -1 : 0);
        break;
    case CalcKey::Hex:
    case CalcKey::Oct: {
        // Rounded and range-checked before the cast, so infinity ends as an overflow as well.
        const double whole = roundEven(value);
        if (!fitsInt32(whole)) {
            showFailure(Failure::Overflow);
            break;
        }
        // Negative numbers show their 32-bit two's complement.
        const auto bits = std::uint32_t(std::int32_t(whole));
        m_display = QString::number(bits, key == CalcKey::Hex ? 16 : 8).toUpper();
        break;
    }
    case CalcKey::Bin: {
        // On success binaryDigits has already written the display, so only a failure is left to
        // show.
        const Outcome outcome = binaryDigits(value);
        if (outcome.failure != Failure::None)
            showFailure(outcome.failure);
        break;
    }
    case CalcKey::PlusMinus:
        // The entry goes on: further digits extend the negated number.
        showResult({value * -1});
        return;
    case CalcKey::Percent:
        // The percentage shows behind a "0" ("0 .05" for 5), which the value rule reads past.
        if (showResult({value / 100}))
            m_display.prepend(u'0');
        break;
    default:
        showResult(unary(key, value));
        break;
    }
    m_count = 0;
}

// Computes without touching the display or the count. Domain errors that need a certain message
// are returned as failures, and the remaining ones reach showResult as NaN or infinity.
CalculatorEngine::Outcome CalculatorEngine::unary(CalcKey key, double value)
{
    switch (key) {
    case CalcKey::Abs: return {std::fabs(value)};
    // floor goes towards minus infinity, so -2.5 gives -3.
    case CalcKey::Int: return {std::floor(value)};
    case CalcKey::Reciprocal:
        if (value == 0)
            return {0, Failure::DivisionByZero};
        return {1 / value};
    case CalcKey::Square: return {value * value};
    case CalcKey::Cube: return {value * value * value};
    case CalcKey::SquareRoot:
        if (value < 0)
            return {0, Failure::Infinity};
        return {std::sqrt(value)};
    // cbrt accepts negative values, for which pow with a third would return NaN: -8 gives -2.
    case CalcKey::CubeRoot: return {std::cbrt(value)};
    case CalcKey::Factorial: {
        // The fraction is dropped and all values below 1 give 1; 5.9 counts as 5 and gives 120.
        // The upper limit is tested before int(n), which keeps that conversion in range.
        const double n = std::floor(value);
        if (n < 1)
            return {1};
        if (n > maxFactorial)
            return {0, Failure::Overflow};
        double product = 1;
        for (int i = 2; i <= int(n); ++i)
            product *= i;
        return {product};
    }
    case CalcKey::Pi: return {pi};
    case CalcKey::Round: return {roundEven(value)};
    // Leaves out the blank or minus that numberForm puts first: " 125" gives 3.
    case CalcKey::Len: return {double(m_display.size() - 1)};
    case CalcKey::Exp:
    case CalcKey::Ln: {
        // The second function swaps the two keys: the comparison is true for Ln with the mode off
        // and for Exp with it on.
        const bool logarithm = (key == CalcKey::Ln) != m_second;
        if (!logarithm)
            return {std::exp(value)};
        if (value <= 0)
            return {0, Failure::InvalidInput};
        return {std::log(value)};
    }
    case CalcKey::Log:
        if (m_second)
            return {std::pow(10.0, value)};
        if (value <= 0)
            return {0, Failure::InvalidInput};
        return {std::log10(value)};
    default: return {value};
    }
}

CalculatorEngine::Outcome CalculatorEngine::binaryDigits(double value)
{
    // The loop below stops once n is 0, so higher bits of an earlier, larger number would remain
    // without this.
    initialise();
    // Sign and fraction are dropped: -6.7 is shown as 6, " 110".
    const double whole = std::floor(std::fabs(value));
    if (whole > maxBinary)
        return {0, Failure::Overflow};
    auto n = std::int64_t(whole);
    for (std::size_t position = 1; position <= 40 && n > 0; ++position) {
        // Position 1 holds the lowest bit and element 0 stays unused, which is why the array has
        // 41 elements.
        m_bits[position] = int(n % 2);
        n /= 2;
    }
    QString digits;
    // Read from the highest bit down, and zeros are skipped until the first 1 is written.
    for (std::size_t position = 40; position >= 1; --position)
        if (!digits.isEmpty() || m_bits[position] != 0)
            digits += QChar(u'0' + m_bits[position]);
    // The digits themselves, not their decimal reading, so no bit is lost to rounding.
    m_display = u' ' + (digits.isEmpty() ? QStringLiteral("0") : digits);
    return {};
}

double CalculatorEngine::toRadians(double value) const
{
    return m_angle == AngleUnit::Degree ? value * pi / 180 : value;
}

double CalculatorEngine::fromRadians(double value) const
{
    return m_angle == AngleUnit::Degree ? value * 180 / pi : value;
}

// m_inverse picks the direction and m_second the reciprocal function. Combined they give the
// inverse of the reciprocal, so Sin becomes arc cosecant.
void CalculatorEngine::trigonometric(CalcKey key)
{
    assessReadout();
    m_count = 0;
    Outcome outcome;
    const bool circular = key == CalcKey::Sin || key == CalcKey::Cos || key == CalcKey::Tan;
    if (!m_inverse) {
        // Only angles have a unit: hyperbolic functions take their argument as it is.
        const double x = circular ? toRadians(m_value) : m_value;
        double plain = 0;
        switch (key) {
        case CalcKey::Sin: plain = std::sin(x); break;
        case CalcKey::Cos: plain = std::cos(x); break;
        case CalcKey::Tan: plain = std::tan(x); break;
        case CalcKey::Sinh: plain = std::sinh(x); break;
        case CalcKey::Cosh: plain = std::cosh(x); break;
        default: plain = std::tanh(x); break;
        }
        // With the second function on, sin 30 degrees = 0.5 is shown as 2.
        if (!m_second)
            outcome = {plain};
        else if (plain == 0)
            outcome = {0, Failure::DivisionByZero};
        else
            outcome = {1 / plain};
        showResult(outcome);
        return;
    }

    // Inverse functions take a ratio, not an angle; circular ones answer in the chosen unit.
    const double x = m_value;
    const bool reciprocal = m_second;
    switch (key) {
    case CalcKey::Sin:
        // Only x = 0 needs a check, as 1 / x would be infinite. A ratio outside -1 to 1 makes asin
        // return NaN, which showResult reports as invalid input.
        outcome = reciprocal ? (x == 0 ? Outcome{0, Failure::InvalidInput} : Outcome{std::asin(1 / x)})
                             : Outcome{std::asin(x)};
        break;
    case CalcKey::Cos:
        outcome = reciprocal ? (x == 0 ? Outcome{0, Failure::InvalidInput} : Outcome{std::acos(1 / x)})
                             : Outcome{std::acos(x)};
        break;
    // Subtracting from pi / 2 avoids 1 / x, so 0 gives 90 degrees, and it keeps the answer between
    // 0 and 180 degrees: -1 gives 135.
    case CalcKey::Tan: outcome = {reciprocal ? pi / 2 - std::atan(x) : std::atan(x)}; break;
    case CalcKey::Sinh:
        outcome = reciprocal ? (x == 0 ? Outcome{0, Failure::InvalidInput} : Outcome{std::asinh(1 / x)})
                             : Outcome{std::asinh(x)};
        break;
    case CalcKey::Cosh:
        // The hyperbolic secant only takes values above 0 and up to 1. For 0.5 this computes
        // acosh(2), about 1.317.
        outcome = reciprocal ? (x <= 0 || x > 1 ? Outcome{0, Failure::InvalidInput} : Outcome{std::acosh(1 / x)})
                             : Outcome{std::acosh(x)};
        break;
    default:
        // At exactly 1 or -1 atanh is infinite and would show as an overflow, so the limits are
        // refused here. The reciprocal needs a magnitude above 1: 2 computes atanh(0.5), about
        // 0.549.
        if (reciprocal ? std::fabs(x) <= 1 : std::fabs(x) >= 1)
            outcome = {0, Failure::InvalidInput};
        else
            outcome = {std::atanh(reciprocal ? 1 / x : x)};
        break;
    }
    // Hyperbolic results are no angles and stay unconverted.
    if (circular && outcome.failure == Failure::None)
        outcome.value = fromRadians(outcome.value);
    showResult(outcome);
}

} // namespace utilities
