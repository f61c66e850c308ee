#include "engine/session/climb_csv.h"

#include "engine/odds/odds.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace korvex {
namespace {

void put_number(TUtf8Writer& out, std::uint64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.put_bytes(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void put_percent(TUtf8Writer& out, double chance)
{
    char digits[32];
    const double percent = std::clamp(chance, 0.0, 1.0) * 100;
    const auto end =
        std::to_chars(digits, digits + sizeof digits, percent, std::chars_format::fixed, 2).ptr;
    out.put_bytes(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

} // namespace

void put_csv_field(TUtf8Writer& out, std::u16string_view field)
{
    if (field.find_first_of(u",\"\r\n") == std::u16string_view::npos) {
        out.put(field);
        return;
    }
    out.put_bytes("\"");
    std::size_t start = 0;
    for (std::size_t quote = field.find(u'"'); quote != std::u16string_view::npos;
         quote = field.find(u'"', start)) {
        out.put(field.substr(start, quote + 1 - start));
        out.put_bytes("\"");
        start = quote + 1;
    }
    out.put(field.substr(start));
    out.put_bytes("\"");
}

bool write_climbs_csv(const TClimbTracker& climbs, const TByteSink& sink)
{
    TUtf8Writer out(sink);
    out.put_bytes("climb,presses,crystallizations,percentile,item,rate,safe,max\r\n");
    if (climbs.recorded() > 0) {
        const TClimbParams& params = climbs.params();
        const TClimbOdds odds(params);
        for (std::size_t i = 0; i < climbs.recorded() && out.ok(); ++i) {
            const TClimbTracker::TRecord record = climbs.record(i);
            put_number(out, record.number);
            for (const std::uint64_t value : {record.presses, record.crystallizations}) {
                out.put_bytes(",");
                put_number(out, value);
            }
            out.put_bytes(",");
            put_percent(out, odds.chance_within(static_cast<double>(record.presses)));
            out.put_bytes(",");
            put_csv_field(out, record.item);
            for (const std::uint64_t value :
                 {std::uint64_t{params.rate}, std::uint64_t{params.safe},
                  std::uint64_t{params.max}}) {
                out.put_bytes(",");
                put_number(out, value);
            }
            out.put_bytes("\r\n");
        }
    }
    return out.finish();
}

} // namespace korvex
