// Loading a generated 300-node model ("VPA8", 60,000 vertices, 40
// materials, one pack per node) by name from a pack held in memory into a
// tree on the null device, released after each load. Beside it the floor:
// reading the same model file and LZUnpack-ing the same packed blocks with
// no model work. Counters: milliseconds per load, megabytes of model file
// per second, and the load's time over the floor's (measured in the same
// run).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graphics/cmaterial.h"
#include "graphics/cmodelnode.h"
#include "graphics/ctexmgr.h"
#include "graphics/it3_reader.h"
#include "platform/cwindow.h"
#include "device_root.h"
#include "ratio_reporter.h"
#include "support/cclm_builder.h"
#include "support/it3_chunk_builders.h"
#include "support/it3_writer.h"
#include "support/lz_writer.h"
#include "system/cclm_image.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "system/lzcodec.h"

namespace {

// Builds a synthetic model file once, mounts it in a pack, and times two things on it: the full
// load into a node tree, and the bare read and unpack that any load must pay for. MakeModel keeps
// each packed block next to the finished file, so the floor can unpack the same data without
// parsing chunks. One shared fixture feeds both benchmarks. The load benchmark also times the
// floor itself, and main prints the ratio between the two registered results.
constexpr int32_t kNodes = 300;
// Laid out as 10 rows of 20, so keep it a multiple of 20; indices are written as 16 bits, which
// limits how far it can grow.
constexpr int32_t kVerticesPerNode = 200;
constexpr int32_t kMaterials = 40;
// Children a node lists, below the 127 a "CHID" may hold: the root lists
// nodes 1 to 99, node 1 lists 100 to 199, node 2 lists 200 to 299.
constexpr int32_t kFanOut = 100;
constexpr uint8_t kStaticRenderType = 8;

std::string NodeName(int32_t n)
{
    return n == 0 ? "root" : "part" + std::to_string(n);
}

// The file and its blocks come from the same MakeModel pass, so the floor's work matches what the
// file holds.
struct stModel {
    std::vector<uint8_t> file;
    // Every packed block of the file with its unpacked size.
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> blocks;
};

// Appends `raw` packed to `payload` and remembers the block.
void Packed(stModel& model, std::vector<uint8_t>& payload, const std::vector<uint8_t>& raw)
{
    // The payload gets the packed size and then the stream. The stream is moved into the block
    // list only after it has been copied, and the raw size is kept there because LZUnpack needs
    // it.
    std::vector<uint8_t> stream = LZPackBytes(raw.data(), static_cast<uint32_t>(raw.size()));
    It3Writer::Put32(payload, static_cast<uint32_t>(stream.size()));
    payload.insert(payload.end(), stream.begin(), stream.end());
    model.blocks.emplace_back(std::move(stream), static_cast<uint32_t>(raw.size()));
}

stModel MakeModel()
{
    stModel model;
    It3Writer writer;
    for (int32_t n = 0; n < kNodes; ++n) {
        writer.Info(NodeName(n));
        std::vector<std::string> children;
        // Node 0 starts at 1 so that the root doesn't list itself. Node 2 gets 200 to 299; from
        // node 3 on the range starts at 300 or later, so it is empty and no child chunk is
        // written.
        for (int32_t c = std::max(n * kFanOut, 1); c < std::min((n + 1) * kFanOut, kNodes); ++c) {
            children.push_back(NodeName(c));
        }
        if (!children.empty()) {
            writer.Children(children);
        }
        // A static mesh's render type: none of the bone types, which an
        // unskinned node would be warned about.
        std::vector<uint8_t> renderType(16, 0);
        renderType[0] = kStaticRenderType;
        writer.Chunk("RTYP", renderType);
        // The material its pack uses, one of the model's 40.
        std::vector<CMaterial> material(1);
        // Names repeat every 40 nodes: node 41 uses "mat01", as node 1 does.
        std::snprintf(material[0].m_name, sizeof(material[0].m_name), "mat%02d", n % kMaterials);
        std::vector<uint8_t> matPayload;
        It3Writer::Put32(matPayload, 1);
        // Packs the in-memory bytes of one CMaterial, so a change to that struct's layout changes
        // the generated file too.
        Packed(model, matPayload,
               std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(material.data()),
                                    reinterpret_cast<const uint8_t*>(material.data() + 1)));
        writer.Chunk("MAT4", matPayload);

        std::vector<uint8_t> records;
        // Writes 28 words, all zero but the one at byte 28, which holds the vertex count. The
        // extra word after the loop brings the record to 116 bytes.
        for (int32_t i = 0; i < 112; i += 4) {
            It3Writer::Put32(records, i == 28 ? static_cast<uint32_t>(kVerticesPerNode) : 0u);
        }
        It3Writer::Put32(records, 0);
        std::vector<uint8_t> vertices;
        for (int32_t v = 0; v < kVerticesPerNode; ++v) {
            // Places vertices on a flat grid at z = n: vertex 45 lands at x 5, y 2.
            CVertex vertex(static_cast<float>(v % 20), static_cast<float>(v / 20),
                           static_cast<float>(n));
            vertex.m_weight.Set4(1.0f, 0.0f, 0.0f, 0.0f);
            vertex.m_color.Set4(1.0f, 1.0f, 1.0f, 1.0f);
            It3Writer::PutPackedVertex(vertices, vertex, true);
        }
        std::vector<uint8_t> indices;
        int32_t numIndex = 0;
        // Stops one row and one column short because each cell also uses the next ones: 9 x 19
        // cells of 6 indices make 1026.
        for (int32_t row = 0; row + 1 < kVerticesPerNode / 20; ++row) {
            for (int32_t col = 0; col + 1 < 20; ++col) {
                const int32_t a = row * 20 + col;
                // Two triangles per cell; the first cell gives 0, 1, 20 and 1, 21, 20.
                for (int32_t index : {a, a + 1, a + 20, a + 1, a + 21, a + 20}) {
                    indices.push_back(static_cast<uint8_t>(index));
                    // Low byte first, two bytes per index.
                    indices.push_back(static_cast<uint8_t>(index >> 8));
                    ++numIndex;
                }
            }
        }
        std::vector<uint8_t> lists;
        It3Writer::Put32(lists, 0);
        It3Writer::Put32(lists, static_cast<uint32_t>(numIndex));
        It3Writer::Put32(lists, 0);
        std::vector<uint8_t> payload;
        // The header holds a one and the unpacked byte sizes of vertices and indices; the four
        // packed blocks must follow in the order records, vertices, lists, indices.
        It3Writer::Put32(payload, 1);
        It3Writer::Put32(payload, static_cast<uint32_t>(vertices.size()));
        It3Writer::Put32(payload, static_cast<uint32_t>(indices.size()));
        Packed(model, payload, records);
        Packed(model, payload, vertices);
        Packed(model, payload, lists);
        Packed(model, payload, indices);
        writer.Chunk("VPA8", payload);
    }
    model.file = writer.Bytes();
    return model;
}

// The model in a pack mounted in memory.
class LoadFixture : public DeviceRoot {
public:
    LoadFixture() : DeviceRoot("varnel-modelbench", 256 * 1024 * 1024)
    {
        // Without a window the model stays empty, which is why both benchmarks check Ready()
        // before they use it.
        if (Window() == nullptr) {
            return;
        }
        Window()->SetModelDir("data/model/");
        m_model = MakeModel();
        CCLmBuilder pack;
        pack.Raw("bench.it3", std::string(m_model.file.begin(), m_model.file.end()));
        MountPack("model.bcc", pack.Build());
    }
    const stModel& Model() const { return m_model; }

private:
    stModel m_model;
};

LoadFixture& Fixture()
{
    // Built on the first call and then shared, so the costly model generation happens once and
    // outside the timed loops.
    static LoadFixture fixture;
    return fixture;
}

// Reads the model file from the pack and unpacks its blocks. False when the
// file did not read.
bool Floor(const stModel& model, std::vector<uint8_t>& file, std::vector<uint8_t>& out)
{
    // The caller must size `file` to the whole model file and `out` to at least the largest
    // unpacked block, since every block is unpacked over the start of the same buffer.
    CSafeFile input;
    if (input.Open("data/model/bench.it3", "rb") == 0) {
        return false;
    }
    const bool read = input.Read(file.data(), 1, static_cast<int32_t>(file.size())) ==
                      static_cast<int32_t>(file.size());
    input.Close();
    for (const auto& [stream, size] : model.blocks) {
        LZUnpack(stream.data(), out.data(), static_cast<uint32_t>(stream.size()), size);
    }
    // Keeps the compiler from treating the unpacked bytes as unused and dropping the work.
    benchmark::DoNotOptimize(out.data());
    return read;
}

double FloorSeconds(const stModel& model)
{
    // Both buffers are allocated before the clock starts, so the mean of the 20 runs covers
    // reading and unpacking only.
    std::vector<uint8_t> file(model.file.size());
    std::vector<uint8_t> out(262144);
    constexpr int32_t kRuns = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kRuns; ++i) {
        Floor(model, file, out);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRuns;
}

void SetRates(benchmark::State& state, size_t fileBytes)
{
    // An inverted rate: iterations times 1e-3 over the elapsed seconds, turned upside down. 200
    // loads in one second give 0.2, inverted to 5 ms per load.
    state.counters["ms/load"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1e-3,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["MB/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(fileBytes) / 1e6,
        benchmark::Counter::kIsRate);
}

// Counts the node itself and everything below it, skipping null child slots; the node passed in
// must not be null.
int32_t CountNodes(const CModelNode* node)
{
    int32_t count = 1;
    for (int32_t j = 0; j < node->m_numchild; ++j) {
        if (node->m_child[j] != nullptr) {
            count += CountNodes(node->m_child[j]);
        }
    }
    return count;
}

void BM_LoadModelVpa8(benchmark::State& state)
{
    LoadFixture& fixture = Fixture();
    if (!fixture.Ready()) {
        state.SkipWithError("no device object");
        return;
    }
    // One untimed load checks the tree first, so a partial load can't pass as a fast one. The
    // nodes must be counted before Release, and the same root object is then reused for every
    // timed load until DeleteModelNode.
    CModelNode* root = NewModelNode("bench");
    const bool whole =
        LoadIt3(root, "bench.it3", 0, 0, 0, 0, 0, 0, 0) == 1 && CountNodes(root) == kNodes;
    root->Release(0);
    if (!whole) {
        DeleteModelNode(root);
        state.SkipWithError("the model did not load as its 300 nodes");
        return;
    }
    // A separate stopwatch around the loop, because the ratio to the floor is worked out here,
    // before the library reports its own times.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (LoadIt3(root, "bench.it3", 0, 0, 0, 0, 0, 0, 0) != 1) {
            state.SkipWithError("the model did not load");
            break;
        }
        root->Release(0);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DeleteModelNode(root);
    SetRates(state, fixture.Model().file.size());
    // Measured after the timed loop, so it adds nothing to the load's time. A 6 ms load over a 2
    // ms floor shows as 3.
    const double floor = FloorSeconds(fixture.Model());
    if (state.iterations() > 0 && floor > 0.0) {
        state.counters["x floor"] =
            seconds / static_cast<double>(state.iterations()) / floor;
    }
}
BENCHMARK(BM_LoadModelVpa8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadAndUnpackFloor(benchmark::State& state)
{
    LoadFixture& fixture = Fixture();
    if (!fixture.Ready()) {
        state.SkipWithError("no device object");
        return;
    }
    std::vector<uint8_t> file(fixture.Model().file.size());
    std::vector<uint8_t> out(262144);
    for (auto _ : state) {
        // A short read ends the run with an error, so an incomplete read is not reported as a
        // rate.
        if (!Floor(fixture.Model(), file, out)) {
            state.SkipWithError("the model file did not read");
            break;
        }
    }
    SetRates(state, fixture.Model().file.size());
}
BENCHMARK(BM_ReadAndUnpackFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nThe model load against reading and unpacking its blocks (below 1 is slower):\n");
    // The names must match the registered benchmarks, including the "/real_time" suffix that
    // UseRealTime adds; renaming one or dropping that call means changing these strings too.
    reporter.PrintRatio("load vs floor", "BM_ReadAndUnpackFloor/real_time",
                        "BM_LoadModelVpa8/real_time");
    return 0;
}
