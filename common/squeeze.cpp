#include "common/squeeze.h"

#include "common/bytemask.h"
#include "common/scanpath.h"

#include <bit>
#include <cstring>

ZARVIT_LOOP_BITS_BEGIN

// 64 bytes a step from the end, a chunk with no line end at one test:
// only a line longer than a block has none for long.
const char *ZARVIT_LOOP_ENTRY(lastline)(const char *p, const char *end)
{
    for (; end - p >= static_cast<std::ptrdiff_t>(mask_span); end -= mask_span)
        if (bytemask m = loop_isa::sparse_equal(end - mask_span, '\n'))
            return end - std::countl_zero(m);
    while (end > p)
        if (*--end == '\n')
            return end + 1;
    return nullptr;
}

char *ZARVIT_LOOP_ENTRY(lineends_in_place)(char *p, char *end)
{
    for (; end - p >= static_cast<std::ptrdiff_t>(mask_span); p += mask_span) {
        loop_isa::lf_for_crlf(p);
        if ((loop_isa::bytes_equal(p, '\r') | loop_isa::bytes_equal(p, '\0')) != 0)
            return p;
    }
    return p;
}

// A chunk goes as one copy when it holds nothing to drop, and as a copy a
// run of kept bytes when it does.
char *ZARVIT_LOOP_ENTRY(squeeze_into)(const dostext &f, char *out, char *in, const char *stop)
{
    const bool nuls = f.nul != nulrule::keep;
    const bool starts = f.nul == nulrule::keep_line_starts;
    const bool lineends = f.cr == crrule::lineend;
    // The byte before the chunk, as far as lines go: a line end when the
    // chunk starts a line.
    bool after_lf = startsline(f, out), after_cr = false;
    for (; stop - in >= static_cast<std::ptrdiff_t>(mask_span); in += mask_span) {
        bytemask cr = loop_isa::bytes_equal(in, '\r');
        // Only a chunk that holds a CR LF is written to: writing back
        // every chunk cost NUL-heavy text, which has none, a tenth.
        if (lineends && cr != 0) {
            bytemask before_lf = loop_isa::bytes_equal(in, '\n') >> 1 | bytemask{in[mask_span] == '\n'} << 63;
            if ((cr & before_lf) != 0) {
                loop_isa::lf_for_crlf(in);
                cr &= ~before_lf;
            }
        }
        bytemask drop = cr;
        if (nuls) {
            bytemask nul = loop_isa::bytes_equal(in, '\0');
            if (starts && nul != 0) {
                // A NUL right after a carriage return starts a line when
                // the kept byte before it is a line end: byte by byte.
                if (nul & (cr << 1 | bytemask{after_cr})) {
                    for (std::size_t k = 0; k < mask_span; ++k) {
                        *out = in[k];
                        out += keeps(f, *out, out);
                    }
                    after_lf = startsline(f, out);
                    after_cr = in[mask_span - 1] == '\r';
                    continue;
                }
                nul &= ~(loop_isa::bytes_equal(in, '\n') << 1 | bytemask{after_lf});
            }
            drop |= nul;
        }
        after_lf = in[mask_span - 1] == '\n';
        after_cr = cr >> 63;
        // Many to drop (a NUL beside every character): packed.  With PDEP
        // and PEXT any drop at all: eight steps with no branch cost less
        // than a copy a carriage return, whose count a chunk no predictor
        // can guess (CR LF text took 0.87 of the time).
        if (loop_isa::markcount(drop) > (loop_isa::cheap_pack ? 0 : 8)) {
            out = loop_isa::pack_kept(out, in, ~drop);
            continue;
        }
        if ((drop & drop << 1) == 0) {
            // Lone bytes to drop (a carriage return a line): a copy up to
            // each, and one for the rest.
            std::size_t start = 0;
            for (; drop != 0; drop &= drop - 1) {
                std::size_t at = lowmark(drop);
                loop_isa::copy_fixed<mask_span>(out, in + start);
                out += at - start;
                start = at + 1;
            }
            loop_isa::copy_fixed<mask_span>(out, in + start);
            out += mask_span - start;
            continue;
        }
        // Runs of them (NULs): a copy for each run of kept bytes, found by
        // its first and its last byte.
        bytemask kept = ~drop;
        bytemask first = kept & ~(kept << 1), last = kept & ~(kept >> 1);
        for (; first != 0; first &= first - 1, last &= last - 1) {
            std::size_t at = lowmark(first);
            loop_isa::copy_fixed<mask_span>(out, in + at);
            out += lowmark(last) + 1 - at;
        }
    }
    for (; in < stop; ++in) {
        *out = cleaned(f, in, stop);
        out += keeps(f, *out, out);
    }
    return out;
}

ZARVIT_LOOP_END

#if !defined(ZARVIT_LOOP_AVX2)
const char *lastline_avx2(const char *p, const char *end);

const char *lastline(const char *p, const char *end)
{
#if defined(ZARVIT_MASK_AVX2)
    if (scan_choice().path == scanpath::avx2)
        return lastline_avx2(p, end);
#endif
    return lastline_base(p, end);
}

char *squeeze_into_avx2(const dostext &f, char *out, char *in, const char *stop);

char *squeeze_into(const dostext &f, char *out, char *in, const char *stop)
{
#if defined(ZARVIT_MASK_AVX2)
    if (scan_choice().path == scanpath::avx2)
        return squeeze_into_avx2(f, out, in, stop);
#endif
    return squeeze_into_base(f, out, in, stop);
}

char *lineends_in_place_avx2(char *p, char *end);

char *lineends_in_place(char *p, char *end)
{
#if defined(ZARVIT_MASK_AVX2)
    if (scan_choice().path == scanpath::avx2)
        return lineends_in_place_avx2(p, end);
#endif
    return lineends_in_place_base(p, end);
}
#endif
