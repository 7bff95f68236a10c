/*
 * Packs a screen's ids and code into one text key and unpacks it again, and converts places
 * between percent, 0..8192 units and grid cells. Numbers are checked or clamped before they are
 * narrowed to int, so a bad value ends as a refusal, a zero or a limit. The functions share no
 * state.
 */
#include "ZekWallKey.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Panolink {

namespace {

const double kRectUnits = 8192.0;

// One signed decimal integer and its line feed from the front of text.
bool takeInt(const std::string& text, std::size_t* pos, int* out)
{
    std::size_t end = text.find('\n', *pos);
    if (end == std::string::npos || end == *pos)
        return false;
    const std::string digits = text.substr(*pos, end - *pos);
    const std::size_t first = digits[0] == '-' ? 1 : 0;
    // strtoll alone would also take leading blanks, a plus sign or trailing text; a lone minus is
    // refused here too.
    if (first == digits.size() || digits.find_first_not_of("0123456789", first) != std::string::npos)
        return false;
    errno = 0;
    const long long value = std::strtoll(digits.c_str(), nullptr, 10);
    if (errno != 0 || value < INT_MIN || value > INT_MAX)
        return false;
    *out = static_cast<int>(value);
    *pos = end + 1;
    return true;
}

// Cut before a UTF-8 character that would not fit.
std::string cutText(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // text[n] is the first byte left out; while it continues a character, step back to that
    // character's lead byte. With a limit of 55 and a three-byte character at bytes 54 to 56, n
    // ends at 54 and the whole character is dropped.
    std::size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

int toInt(double value)
{
    // Converting a double outside int's range is undefined, so values are held to the limits
    // below; NaN and infinities become 0.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, std::trunc(value))));
}

} // namespace

std::string encodeWallKey(int wallExtra, int tvWallId, int screenId, int outputId, const std::string& screenCode)
{
    std::ostringstream out;
    out << wallExtra << '\n' << tvWallId << '\n' << screenId << '\n' << outputId << '\n' << screenCode;
    return out.str();
}

bool decodeWallKey(const std::string& key, WallKey* out)
{
    // Filled aside, so out stays untouched when a number is refused.
    WallKey k;
    std::size_t pos = 0;
    if (!takeInt(key, &pos, &k.wallExtra) || !takeInt(key, &pos, &k.tvWallId) || !takeInt(key, &pos, &k.screenId) ||
        !takeInt(key, &pos, &k.outputId))
        return false;
    k.screenCode = cutText(key.substr(pos), kScreenCodeBytes);
    *out = k;
    return true;
}

PercentRect toPercent(const TVWallRect_t& r)
{
    PercentRect p;
    p.x = static_cast<float>(r.left * 100.0 / kRectUnits);
    p.y = static_cast<float>(r.top * 100.0 / kRectUnits);
    // Subtracted as doubles, since int could overflow at extreme edges. Left 2048 and right 6144
    // give x 25 and width 50.
    p.width = static_cast<float>((static_cast<double>(r.right) - r.left) * 100.0 / kRectUnits);
    p.height = static_cast<float>((static_cast<double>(r.bottom) - r.top) * 100.0 / kRectUnits);
    return p;
}

TVWallRect_t fromPercent(float x, float y, float width, float height)
{
    TVWallRect_t r;
    r.left = toInt(static_cast<double>(x) * kRectUnits / 100.0);
    r.top = toInt(static_cast<double>(y) * kRectUnits / 100.0);
    r.right = toInt((static_cast<double>(x) + width) * kRectUnits / 100.0);
    r.bottom = toInt((static_cast<double>(y) + height) * kRectUnits / 100.0);
    return r;
}

TVWallRect_t gridRect(float x, float y, float width, float height, float unitW, float unitH)
{
    // Sizes of zero, below one or not numbers would divide by nothing.
    const float w = std::isfinite(unitW) && unitW >= 1.0f ? unitW : 1.0f;
    const float h = std::isfinite(unitH) && unitH >= 1.0f ? unitH : 1.0f;
    TVWallRect_t r;
    r.left = toInt(std::ceil(x) / w);
    r.top = toInt(std::ceil(y) / h);
    // The far edge is where the next cell begins, hence the minus 1: x 1920, width 1920 and unit
    // 1920 give left 1 and right 1.
    r.right = toInt(std::ceil(x + width) / w - 1.0f);
    r.bottom = toInt(std::ceil(y + height) / h - 1.0f);
    return r;
}

bool parseTaskId(const std::string& ctrlId, int* taskId)
{
    if (ctrlId.empty() || ctrlId.size() > 10 || ctrlId.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // At most ten digits fit long long, so only int's limit is left to test.
    const long long value = std::strtoll(ctrlId.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return false;
    *taskId = static_cast<int>(value);
    return true;
}

int clampCount(long long count, int capacity)
{
    return static_cast<int>(std::max<long long>(0, std::min<long long>(count, capacity)));
}

} // namespace Panolink
