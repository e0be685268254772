#include "common/squeeze.h"

#include "common/bytemask.h"
#include "common/scanpath.h"

#include <bit>
#include <cstring>

ZARVIT_LOOP_BITS_BEGIN

// The chunks are looked at for all three at once, so that a block clean
// of all but its line ends costs one pass.
blockscan ZARVIT_LOOP_ENTRY(scan_block)(const dostext &f, const char *p, const char *end)
{
    const bool nuls = f.nul != nulrule::keep;
    const bool starts = f.nul == nulrule::keep_line_starts;
    blockscan r{end, nullptr, nullptr};
    bytemask after_lf = startsline(f, p);
    for (; end - p >= static_cast<std::ptrdiff_t>(mask_span); p += mask_span) {
        // Most chunks of a long line hold no control byte at all.
        if (loop_isa::bytes_between(p, '\0', 0x1a) == 0) {
            after_lf = 0;
            continue;
        }
        bytemask lf = loop_isa::bytes_equal(p, '\n');
        bytemask drop = loop_isa::bytes_equal(p, '\r');
        if (nuls) {
            bytemask nul = loop_isa::bytes_equal(p, '\0');
            if (starts)
                nul &= ~(lf << 1 | after_lf);
            drop |= nul;
        }
        bytemask z = loop_isa::bytes_equal(p, 0x1a);
        if (z != 0) {
            // Nothing from the Ctrl-Z on is read.
            bytemask before = (bytemask{1} << lowmark(z)) - 1;
            lf &= before;
            drop &= before;
            r.ctrlz = p + lowmark(z);
        }
        if (drop != 0 && !r.drop)
            r.drop = p + lowmark(drop);
        if (lf != 0)
            r.lines = p + mask_span - std::countl_zero(lf);
        if (z != 0)
            return r;
        after_lf = lf >> 63;
    }
    for (; p < end; ++p) {
        char c = *p;
        if (c == 0x1a) {
            r.ctrlz = p;
            return r;
        }
        bool nul = c == '\0' && nuls && !(starts && after_lf);
        if ((c == '\r' || nul) && !r.drop)
            r.drop = p;
        after_lf = c == '\n';
        if (after_lf)
            r.lines = p + 1;
    }
    return r;
}

// A chunk goes as one copy when it holds nothing to drop, and as a copy a
// run of kept bytes when it does.
char *ZARVIT_LOOP_ENTRY(squeeze_into)(const dostext &f, char *out, const char *in, const char *stop)
{
    const bool nuls = f.nul != nulrule::keep;
    const bool starts = f.nul == nulrule::keep_line_starts;
    // The byte before the chunk, as far as lines go: a line end when the
    // chunk starts a line.
    bool after_lf = startsline(f, out), after_cr = false;
    for (; stop - in >= static_cast<std::ptrdiff_t>(mask_span); in += mask_span) {
        bytemask cr = loop_isa::bytes_equal(in, '\r');
        bytemask drop = cr;
        if (nuls) {
            bytemask nul = loop_isa::bytes_equal(in, '\0');
            if (starts && nul != 0) {
                // A NUL right after a carriage return starts a line when
                // the kept byte before it is a line end: byte by byte.
                if (nul & (cr << 1 | bytemask{after_cr})) {
                    for (std::size_t k = 0; k < mask_span; ++k) {
                        *out = in[k];
                        out += keeps(f, in[k], out);
                    }
                    after_lf = out[-1] == '\n';
                    after_cr = in[mask_span - 1] == '\r';
                    continue;
                }
                nul &= ~(loop_isa::bytes_equal(in, '\n') << 1 | bytemask{after_lf});
            }
            drop |= nul;
        }
        after_lf = in[mask_span - 1] == '\n';
        after_cr = cr >> 63;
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
        *out = *in;
        out += keeps(f, *in, out);
    }
    return out;
}

ZARVIT_LOOP_END

#if !defined(ZARVIT_LOOP_AVX2)
blockscan scan_block_avx2(const dostext &f, const char *p, const char *end);

blockscan scan_block(const dostext &f, const char *p, const char *end)
{
#if defined(ZARVIT_MASK_AVX2)
    if (scan_choice().path == scanpath::avx2)
        return scan_block_avx2(f, p, end);
#endif
    return scan_block_base(f, p, end);
}

char *squeeze_into_avx2(const dostext &f, char *out, const char *in, const char *stop);

char *squeeze_into(const dostext &f, char *out, const char *in, const char *stop)
{
#if defined(ZARVIT_MASK_AVX2)
    if (scan_choice().path == scanpath::avx2)
        return squeeze_into_avx2(f, out, in, stop);
#endif
    return squeeze_into_base(f, out, in, stop);
}
#endif
