// Drawing a pasted megabyte into a label's block, on one line and wrapped: the text past
// the largest block is never laid out, so this costs about what a block of text costs.
#include <benchmark/benchmark.h>
#include <SDL_surface.h>

#include <string>

#include "platform/drawing/fonts.h"
#include "platform/drawing/text_layout.h"

namespace {

using namespace ruler::platform;

std::string Megabyte() {
    std::string words;
    while (words.size() < (1u << 20)) words += "Desk é 日本 ";
    return words;
}

void RenderMegabyte(benchmark::State& state, int wrapWidth) {
    FontLibrary fonts;
    TextLayout layout(fonts);
    const std::string text = Megabyte();
    const std::uint64_t before = TextLayout::LaidOutUnits();
    for (auto _ : state) {
        SDL_Surface* block = layout.Render(text, 40, false, wrapWidth, HAlign::Left, {0, 0, 0, 255});
        benchmark::DoNotOptimize(block);
        SDL_FreeSurface(block);
    }
    state.counters["laidOutUnits"] = benchmark::Counter(static_cast<double>(TextLayout::LaidOutUnits() - before),
                                                        benchmark::Counter::kAvgIterations);
}

void BM_RenderMegabyteOneLine(benchmark::State& state) { RenderMegabyte(state, 0); }
void BM_RenderMegabyteWrapped(benchmark::State& state) { RenderMegabyte(state, 900); }

BENCHMARK(BM_RenderMegabyteOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderMegabyteWrapped)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
