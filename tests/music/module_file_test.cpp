// The committed module as libxmp reads it: the orders, the pace on every
// pattern, the held last order, and instruments tuned and looped cleanly.
#include <gtest/gtest.h>
#include <xmp.h>

#include <cmath>
#include <string>

namespace {

constexpr int SHOW_ORDERS = 40;
constexpr int LAST_ORDER = SHOW_ORDERS - 1;
constexpr int FX_SPEED = 0x0F;  // ticks a row below 0x20, beats a minute from it
constexpr int FX_JUMP = 0x0B;

class ModuleFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(xmp_load_module(ctx, MORVTUNE_PATH), 0) << MORVTUNE_PATH;
        loaded = true;
        xmp_get_module_info(ctx, &info);
    }
    void TearDown() override {
        if (loaded) xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
    const xmp_event& event(int pattern, int row, int channel) const {
        const xmp_module& m = *info.mod;
        return m.xxt[m.xxp[pattern]->index[channel]]->event[row];
    }
    // Does any channel of the row carry effect fx with parameter param?
    bool row_has(int pattern, int row, int fx, int param) const {
        for (int c = 0; c < info.mod->chn; ++c) {
            const xmp_event& e = event(pattern, row, c);
            if ((e.fxt == fx && e.fxp == param) || (e.f2t == fx && e.f2p == param)) return true;
        }
        return false;
    }
    const xmp_sample* sample_named(const std::string& name) const {
        for (int i = 0; i < info.mod->ins; ++i) {
            const xmp_instrument& ins = info.mod->xxi[i];
            if (name == ins.name && ins.nsm > 0) return &info.mod->xxs[ins.sub[0].sid];
        }
        return nullptr;
    }
    xmp_context ctx = xmp_create_context();
    xmp_module_info info{};
    bool loaded = false;
};

TEST_F(ModuleFile, EightChannelsAndOnePatternAnOrderInTurn) {
    const xmp_module& m = *info.mod;
    EXPECT_EQ(m.chn, 8);
    ASSERT_EQ(m.len, SHOW_ORDERS);
    for (int o = 0; o < m.len; ++o) EXPECT_EQ(m.xxo[o], o) << "order " << o;
}

TEST_F(ModuleFile, EveryPatternSetsTheWholePaceOnItsFirstRow) {
    for (int p = 0; p < info.mod->pat; ++p) {
        EXPECT_TRUE(row_has(p, 0, FX_SPEED, 6)) << "pattern " << p << ": speed 6";
        EXPECT_TRUE(row_has(p, 0, FX_SPEED, 200)) << "pattern " << p << ": 200 BPM";
        for (int row = 1; row < info.mod->xxp[p]->rows; ++row) {
            for (int c = 0; c < info.mod->chn; ++c) {
                EXPECT_NE(event(p, row, c).fxt, FX_SPEED) << "pattern " << p << " row " << row << ": pace changes";
            }
        }
    }
}

TEST_F(ModuleFile, OnlyTheLastOrderJumpsAndItJumpsToItself) {
    for (int p = 0; p < info.mod->pat; ++p) {
        for (int row = 0; row < info.mod->xxp[p]->rows; ++row) {
            for (int c = 0; c < info.mod->chn; ++c) {
                const xmp_event& e = event(p, row, c);
                if (e.fxt != FX_JUMP) continue;
                EXPECT_EQ(p, LAST_ORDER) << "jump in pattern " << p;
                EXPECT_EQ(e.fxp, LAST_ORDER);
            }
        }
    }
    EXPECT_TRUE(row_has(LAST_ORDER, info.mod->xxp[LAST_ORDER]->rows - 1, FX_JUMP, LAST_ORDER));
}

// A looped sample repeats whole cycles: the byte before the loop start is
// (almost) the loop's last byte, so the seam is as smooth as the wave.
TEST_F(ModuleFile, LoopsSeamCleanly) {
    int loops = 0;
    for (int s = 0; s < info.mod->smp; ++s) {
        const xmp_sample& x = info.mod->xxs[s];
        if (!(x.flg & XMP_SAMPLE_LOOP)) continue;
        ++loops;
        ASSERT_FALSE(x.flg & XMP_SAMPLE_16BIT);
        ASSERT_GT(x.lps, 0) << x.name << ": the attack comes before the loop";
        const auto* d = reinterpret_cast<const signed char*>(x.data);
        EXPECT_LE(std::abs(d[x.lpe - 1] - d[x.lps - 1]), 2) << x.name;
        EXPECT_LE(std::abs(d[x.lpe - 1] - d[x.lps]), 40) << x.name << ": a step at the seam";
    }
    EXPECT_GE(loops, 4) << "bass, lead and the pads loop";
}

// C-3 plays a sample at 16,574 Hz. The loop of a tuned tone holds k whole
// cycles, so its fundamental falls exactly on bin k of the loop's Fourier
// transform (the strongest bin for these saw-like waves), and
// k × 16,574 / loop length must be a C.
TEST_F(ModuleFile, PitchedInstrumentsSoundCAtC3) {
    constexpr double C3_RATE = 3546895.0 / 214;
    constexpr double PI = 3.14159265358979323846;
    for (const char* name : {"bass", "lead"}) {
        SCOPED_TRACE(name);
        const xmp_sample* x = sample_named(name);
        ASSERT_NE(x, nullptr);
        ASSERT_TRUE(x->flg & XMP_SAMPLE_LOOP);
        const auto* d = reinterpret_cast<const signed char*>(x->data) + x->lps;
        const int length = x->lpe - x->lps;
        int strongest = 0;
        double best = 0;
        for (int k = 1; k < length / 2; ++k) {
            double re = 0, im = 0;
            for (int i = 0; i < length; ++i) {
                const double phase = 2 * PI * double(k) * i / length;
                re += d[i] * std::cos(phase);
                im += d[i] * std::sin(phase);
            }
            if (re * re + im * im > best) best = re * re + im * im, strongest = k;
        }
        const double hz = strongest * C3_RATE / length;
        const double octaves_from_c = std::log2(hz / 261.6256);
        const double cents = 1200.0 * (octaves_from_c - std::round(octaves_from_c));
        EXPECT_LT(std::abs(cents), 10.0) << hz << " Hz";
    }
}

}  // namespace
