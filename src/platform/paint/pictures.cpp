/*
 * Keeps one process-wide table of painter functions, keyed by name, name prefix or look index, and
 * turns a request into a picture by finding the painter and running it. Registration and lookup
 * both take the table's one lock. The painting functions hold it just long enough to copy a
 * painter, then call the copy, so a slow painter doesn't block other threads. A name or look
 * without a painter gives an empty picture or a white cell instead of an error.
 */
#include "platform/paint/pictures.h"

#include <mutex>
#include <unordered_map>

namespace eng::render {

namespace {

struct Family {
    std::string prefix;
    std::function<Picture(const std::string&, int)> paint;
};

// Painters are copied out under the lock and called outside it: painting takes
// long and runs on several threads at once.
struct Table {
    std::mutex lock;
    // Entries are replaced in place and never erased, so an index stored in `materialAt` stays
    // valid while the vector grows; a pointer would not.
    std::vector<std::pair<std::string, MaterialPicture>> materials;  // in the order registered
    std::unordered_map<std::string, size_t>
        materialAt;  // a name's place in `materials`: asked every draw
    std::vector<std::pair<std::string, std::function<Picture(int)>>> icons;
    std::vector<Family> families;
    std::vector<LookPainter> looks;
};

// Never destroyed: painting threads may still be reading the table while the
// process exits, and a destroyed lock under them deadlocks or reads freed memory.
Table& Pictures() {
    static Table* t = new Table;
    return *t;
}

// With a start limit of 0, rfind can match only at the front, so the rest of `s` is not searched.
// An empty prefix matches every name.
bool StartsWith(const std::string& s, const std::string& p) {
    return s.rfind(p, 0) == 0;
}

const char kIconPrefix[] = "icon_";

// Registering a name again swaps its value but keeps its place, so the order seen by IconNames
// doesn't change.
template <class T>
void Put(std::vector<std::pair<std::string, T>>& list, const std::string& name, T value) {
    for (auto& [n, v] : list)
        if (n == name) {
            v = std::move(value);
            return;
        }
    list.emplace_back(name, std::move(value));
}

// Runs `fn` on the material picture of `name` (null when none is registered), under the lock.
template <class F>
auto WithMaterial(const std::string& name, F fn) {
    // `fn` must not call anything that locks the table, since std::mutex is not recursive. The
    // pointer it gets is good only during the call, so it should return a copy of what it needs.
    Table& t = Pictures();
    std::lock_guard<std::mutex> held(t.lock);
    auto at = t.materialAt.find(name);
    return fn(at == t.materialAt.end() ? nullptr : &t.materials[at->second].second);
}

}  // namespace

void RegisterMaterialPicture(const std::string& name, MaterialPicture picture) {
    Table& t = Pictures();
    std::lock_guard<std::mutex> held(t.lock);
    // The size before the append is the index the new entry will get: with three materials, a new
    // name maps to 3. For a known name emplace changes nothing and `at` gives the existing index.
    auto [at, added] = t.materialAt.emplace(name, t.materials.size());
    if (added)
        t.materials.emplace_back(name, std::move(picture));
    else
        t.materials[at->second].second = std::move(picture);
}

std::vector<std::string> SharedMaterialPictures() {
    Table& t = Pictures();
    std::lock_guard<std::mutex> held(t.lock);
    std::vector<std::string> names;
    for (auto& [n, m] : t.materials)
        if (m.shared) names.push_back(n);
    return names;
}

bool MaterialPictureShared(const std::string& name) {
    return WithMaterial(name, [](const MaterialPicture* m) { return m && m->shared; });
}

Picture MaterialTexture(const std::string& name, const Color& color, const Color& secondary) {
    // The lambda returns the std::function by value, so the copy outlives the lock and a later
    // registration can't replace it in the middle of painting.
    auto paint =
        WithMaterial(name, [](const MaterialPicture* m) { return m ? m->paint : nullptr; });
    return paint ? paint(color, secondary) : Picture{};
}

bool MaterialTextureTinted(const std::string& name) {
    return WithMaterial(name, [](const MaterialPicture* m) { return m && m->tinted; });
}

void RegisterIcon(const std::string& name, std::function<Picture(int size)> paint) {
    Table& t = Pictures();
    std::lock_guard<std::mutex> held(t.lock);
    Put(t.icons, name, std::move(paint));
}

void RegisterSpriteFamily(const std::string& prefix,
                          std::function<Picture(const std::string& name, int size)> paint) {
    Table& t = Pictures();
    std::lock_guard<std::mutex> held(t.lock);
    for (Family& f : t.families)
        if (f.prefix == prefix) {
            f.paint = std::move(paint);
            return;
        }
    t.families.push_back({prefix, std::move(paint)});
}

bool IsPictureSprite(const std::string& name) {
    // Any name with the icon prefix counts, registered or not; SpritePicture may still answer
    // empty for it.
    if (StartsWith(name, kIconPrefix)) return true;
    Table& t = Pictures();
    std::lock_guard<std::mutex> held(t.lock);
    for (const Family& f : t.families)
        if (StartsWith(name, f.prefix)) return true;
    return false;
}

Picture SpritePicture(const std::string& name, int size) {
    std::function<Picture(const std::string&, int)> family;
    std::function<Picture(int)> icon;
    {
        Table& t = Pictures();
        std::lock_guard<std::mutex> held(t.lock);
        // There is no early exit, so when several prefixes fit, the family registered last wins,
        // whatever the prefix lengths. A family also takes precedence over an icon.
        for (const Family& f : t.families)
            if (StartsWith(name, f.prefix)) family = f.paint;
        // The prefix check also makes the compare below valid, as the name then has at least the 5
        // characters it skips: "icon_star" is compared from "star".
        if (!family && StartsWith(name, kIconPrefix))
            for (auto& [n, paint] : t.icons)
                if (name.compare(sizeof kIconPrefix - 1, std::string::npos, n) == 0) icon = paint;
    }
    if (family) return family(name, size);
    return icon ? icon(size) : Picture{};
}

std::vector<std::string> IconNames() {
    Table& t = Pictures();
    std::lock_guard<std::mutex> held(t.lock);
    std::vector<std::string> names;
    for (auto& [n, paint] : t.icons) names.push_back(n);
    return names;
}

void RegisterParticleLook(int index, LookPainter paint) {
    if (index < 0) return;
    Table& t = Pictures();
    std::lock_guard<std::mutex> held(t.lock);
    // Indices may arrive in any order. Registering 3 first grows the list to four entries and
    // leaves 0 to 2 empty, which the atlas paints white.
    if (t.looks.size() <= static_cast<size_t>(index))
        t.looks.resize(static_cast<size_t>(index) + 1);
    t.looks[static_cast<size_t>(index)] = std::move(paint);
}

int ParticleLookCount() {
    Table& t = Pictures();
    std::lock_guard<std::mutex> held(t.lock);
    return std::max(1, static_cast<int>(t.looks.size()));
}

Picture ParticleAtlas(int cell) {
    std::vector<LookPainter> looks;
    {
        Table& t = Pictures();
        std::lock_guard<std::mutex> held(t.lock);
        looks = t.looks;
    }
    // Counted from the copy, not through ParticleLookCount, so the atlas width always fits the
    // looks painted here even if another is registered meanwhile.
    const int n = std::max(1, static_cast<int>(looks.size()));
    Paint pt(cell * n, cell);
    const int W = cell * n;
    for (int look = 0; look < n; ++look)
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                // Samples pixel centres and flips y, because row 0 is the top. For a cell of 4, x
                // runs -0.75, -0.25, 0.25, 0.75 and row 0 has y = 0.75.
                Vec2 p((x + 0.5f) / cell * 2 - 1, 1 - (y + 0.5f) / cell * 2);
                // A look nobody painted is a plain square.
                bool painted =
                    static_cast<size_t>(look) < looks.size() && looks[static_cast<size_t>(look)];
                // Rows span the whole atlas, not one cell. With two cells of 4 pixels W is 8, so
                // look 1, x 3, y 2 lands at 16 + 4 + 3 = 23.
                pt.Set(y * W + look * cell + x,
                       painted ? looks[static_cast<size_t>(look)](p, cell) : Color::White());
            }
    return pt.Out();
}

}  // namespace eng::render
