// What the clean-up and loading of a capital-gains document cost on a 10 MB document (256 KB
// at the small size), next to pugixml's own parse of the same bytes.
#include "BenchSize.h"
#include "platform/core/CodePage.h"
#include "repair/TessalineXml.h"
#include "repair/TextCleaning.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

namespace {

// Disposals with pound signs in Windows-1252, as the suite stores them (form 0), or in UTF-8
// form, as the repairs write them back (form 1).
const std::string& Document(long long form)
{
    static const std::string ansi = [] {
        std::string text = "<?xml version=\"1.0\"?>\r\n<CapitalGains>\r\n  <Disposals>\r\n";
        for (int i = 0; text.size() < tarnwick::bench::BySize<std::size_t>(256u << 10, 10u << 20); ++i)
            text += "    <Disposal id=\"CG-" + std::to_string(i) +
                    "\"><DisposalAssetType>Shares</DisposalAssetType><Proceeds>\xA3"
                    "1,250.00</Proceeds></Disposal>\r\n";
        return text + "  </Disposals>\r\n</CapitalGains>\r\n";
    }();
    static const std::string utf8 = tarnwick::Utf8FromAnsi(ansi);
    return form == 0 ? ansi : utf8;
}

void CleanText(benchmark::State& state)
{
    const std::string& document = Document(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(tarnwick::CleanText(document));
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * document.size()));
}
BENCHMARK(CleanText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LoadText(benchmark::State& state)
{
    const std::string& document = Document(state.range(0));
    for (auto _ : state) {
        tarnwick::TTessalineXml xml(document);
        benchmark::DoNotOptimize(xml.SelectNode(""));
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * document.size()));
}
BENCHMARK(LoadText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The DOM's own share: pugixml parsing the bytes LoadText hands it.
void PugixmlParse(benchmark::State& state)
{
    const std::string prepared = tarnwick::PrepareForLoad(Document(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(prepared.data(), prepared.size(),
                                                      pugi::parse_default | pugi::parse_comments,
                                                      pugi::encoding_utf8));
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * prepared.size()));
}
BENCHMARK(PugixmlParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
