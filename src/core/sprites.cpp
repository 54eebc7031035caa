/*
 * Builds one table of images from the JSON manifests of a folder and hands out integer ids for
 * their names. Load takes the manifests in sorted order, ParseManifest turns each into SpriteInfo
 * entries while checking the SVG files it lists through the given reader, and Load merges the
 * entries by name. An id is an index into sprites_, and entries are replaced in place but never
 * removed, so an id stays good for its name. Id adds a placeholder for a name it does not find,
 * and a later Load that brings the art fills that same slot.
 */
#include "core/sprites.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/file_read.h"
#include "core/strict_number.h"

namespace fs = std::filesystem;

// Built at the first call, so an SPR lookup that runs during static initialisation still finds a
// bank.
SpriteBank& Sprites() {
    static SpriteBank bank;
    return bank;
}

namespace {
constexpr size_t kMaxManifestBytes = 1024 * 1024;
constexpr int kMaxFrames = 1000;                    // frames of one image
constexpr double kMaxImageSide = 16384;             // px, width or height of one image
constexpr double kMaxCoordinate = 1e6;              // px, origins and collision boxes

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// How much of an SVG file the check reads: its start, which holds the head
// of its <svg> element unless something long comes before it, and its end.
constexpr size_t kSvgHeadBytes = 4096;
constexpr size_t kSvgTailBytes = 256;

// The start of `text` holds "<svg" and the '>' closing that element's head.
bool HasSvgHead(std::string_view text) {
    auto at = text.find("<svg");
    return at != std::string_view::npos && text.find('>', at) != std::string_view::npos;
}

// An SVG file's text for the check: whole, or its start and its end put
// together when those hold all the check reads (the element's head, and
// something besides blanks at the end); otherwise the whole file.
FileRead ReadSvgForCheck(const std::string& path) {
    FileEnds ends = ReadFileEnds(path, kMaxImageBytes, kSvgHeadBytes, kSvgTailBytes);
    if (!ends.status.Ok()) return ends.status;
    if (ends.whole) return FileRead::Found(std::move(ends.head));
    // A tail of blanks alone cannot show the closing tag: the check would trim it away and go on
    // into the end of the head piece, which comes from mid-file.
    bool tailShows = false;
    for (char c : ends.tail) tailShows = tailShows || !Blank(c);
    if (!HasSvgHead(ends.head) || !tailShows) return ReadRegularFile(path, kMaxImageBytes);
    // The middle of the file is left out here, which does not matter to CheckSvg: it looks only at
    // the first svg element's head and at the last characters.
    return FileRead::Found(ends.head + ends.tail);
}

// The text of attribute `name` on an element's head ("<svg ... >"), if there.
bool Attribute(std::string_view head, std::string_view name, std::string_view& value) {
    // A match counts only with a blank before it and an equals sign after it. Seeking width in
    // stroke-width="2" width="64" passes over the first, which follows a hyphen, and gives 64.
    for (size_t pos = head.find(name); pos != std::string_view::npos; pos = head.find(name, pos + 1)) {
        if (pos == 0 || !Blank(head[pos - 1])) continue;
        size_t i = pos + name.size();
        while (i < head.size() && Blank(head[i])) ++i;
        if (i >= head.size() || head[i] != '=') continue;
        ++i;
        while (i < head.size() && Blank(head[i])) ++i;
        if (i >= head.size() || (head[i] != '"' && head[i] != '\'')) continue;
        size_t close = head.find(head[i], i + 1);
        // A value whose quote never closes ends the search, since the rest of the head would lie
        // inside it.
        if (close == std::string_view::npos) return false;
        value = head.substr(i + 1, close - i - 1);
        return true;
    }
    return false;
}

// A length in pixels: a number, optionally followed by "px".
bool Length(std::string_view s, double& out) {
    // Both 64 and 64px give 64. Zero, negative and oversized lengths are refused, and out is then
    // left as it was.
    s = strict::Trim(s);
    if (s.size() > 2 && s.substr(s.size() - 2) == "px") s.remove_suffix(2);
    auto v = strict::Real(s);
    if (!v || *v <= 0 || *v > kMaxImageSide) return false;
    out = *v;
    return true;
}

// Checks an SVG file's text: its root element with a width and a height, and
// its end (a file cut short loses its closing tag).
bool CheckSvg(const std::string& text, double& w, double& h, std::string& why) {
    auto svgPos = text.find("<svg");
    // With no element found, npos is passed on as the end, so the one test below covers both
    // failures.
    auto end = svgPos == std::string::npos ? svgPos : text.find('>', svgPos);
    if (end == std::string::npos) {
        why = "no <svg> element";
        return false;
    }
    std::string_view head(text.data() + svgPos, end - svgPos);
    std::string_view ws, hs;
    if (!Attribute(head, "width", ws) || !Attribute(head, "height", hs) || !Length(ws, w) || !Length(hs, h)) {
        why = "no width/height on its <svg> element (pixels, up to 16384)";
        return false;
    }
    // Blanks after the closing tag, such as a final newline, are allowed.
    std::string_view tail(text);
    while (!tail.empty() && Blank(tail.back())) tail.remove_suffix(1);
    if (tail.size() < 6 || tail.substr(tail.size() - 6) != "</svg>") {
        why = "it does not end with </svg> (cut short?)";
        return false;
    }
    return true;
}

// `dir / name` as std::filesystem joins them (a name from the root stands
// alone), without building paths: a manifest names hundreds of files.
std::string JoinPath(const std::string& dir, const std::string& name) {
    // The name must not be empty, which ParseManifest checks before calling. With dir assets,
    // a.svg gives assets/a.svg, while /art/a.svg stays as it is.
    if (dir.empty() || name[0] == '/') return name;
    return dir.back() == '/' ? dir + name : dir + '/' + name;
}

using json = nlohmann::json;

// Writes out only on success, so a field's default holds until a good value arrives.
bool Number(const json& j, double lo, double hi, double& out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A list of `n` numbers in [lo, hi].
bool Numbers(const json& def, const char* key, size_t n, double lo, double hi, double* out) {
    // When a later element is refused, out is already partly filled, so callers pass a local array
    // and copy from it after success.
    auto it = def.find(key);
    if (it == def.end()) return false;
    const json& a = *it;
    if (!a.is_array() || a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!Number(a[i], lo, hi, out[i])) return false;
    return true;
}

// 3.0 passes as 3 and 2.5 is refused. The range test comes first, so the value fits when it is
// cast to int.
bool Whole(const json& j, int lo, int hi, int& out) {
    double v = 0;
    if (!Number(j, lo, hi, v) || v != std::floor(v)) return false;
    out = int(v);
    return true;
}
}  // namespace

// Images are appended to out as they pass, so after a failure it still holds those before the bad
// one. Load passes a fresh list for each manifest and drops it in that case.
bool ParseManifest(const std::string& text, const std::string& dir, const std::string& manifestName,
                   const ImageReader& read, std::vector<SpriteInfo>& out, std::string& error) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = manifestName + " is not a valid JSON object";
        return false;
    }
    const std::string manifest = fs::path(manifestName).stem().string();
    for (auto item = j.cbegin(); item != j.cend(); ++item) {
        const std::string& name = item.key();
        const json& def = item.value();
        const std::string where = manifestName + ": image " + name + ": ";
        auto bad = [&](const std::string& why) {
            error = where + why;
            return false;
        };
        if (!def.is_object()) return bad("not a JSON object");
        SpriteInfo s;
        s.name = name;
        s.manifest = manifest;
        auto field = [&](const char* key) -> const json* {
            auto it = def.find(key);
            return it == def.end() ? nullptr : &*it;
        };
        // The key's presence alone picks this branch, and a frames list beside it is ignored.
        if (field("placeholder")) {
            s.placeholder = true;
            double size[2];
            if (!Numbers(def, "placeholder", 2, 1, kMaxImageSide, size))
                return bad("'placeholder' takes [width, height] in pixels, 1 to 16384");
            s.w = size[0];
            s.h = size[1];
            if (field("count") && !Whole(*field("count"), 1, kMaxFrames, s.frames))
                return bad("'count' takes a whole number of frames, 1 to 1000");
        } else {
            const json* frames = field("frames");
            if (!frames || !frames->is_array() || frames->empty() || frames->size() > size_t(kMaxFrames))
                return bad("'frames' takes a list of 1 to 1000 SVG files");
            for (const json& f : *frames) {
                if (!f.is_string() || f.get<std::string>().empty()) return bad("a frame is not a file name");
                std::string path = JoinPath(dir, f.get<std::string>());
                FileRead svg = read(path);
                if (svg.Missing()) return bad("missing image file " + path);
                if (!svg.Ok()) return bad("cannot read image file " + path + " (" + svg.error + ")");
                double w = 0, h = 0;
                std::string why;
                if (!CheckSvg(svg.text, w, h, why)) return bad("broken image file " + path + ": " + why);
                // The first file sets the image's size and each later one must match it exactly,
                // because all frames share one size, origin and box.
                if (s.files.empty()) {
                    s.w = w;
                    s.h = h;
                } else if (w != s.w || h != s.h) {
                    return bad("image file " + path + " is " + strict::Format(w) + "x" + strict::Format(h) +
                               ", its first frame " + strict::Format(s.w) + "x" + strict::Format(s.h));
                }
                s.files.push_back(path);
            }
            s.frames = int(s.files.size());
        }
        if (field("origin")) {
            double o[2];
            if (!Numbers(def, "origin", 2, -kMaxCoordinate, kMaxCoordinate, o))
                return bad("'origin' takes [x, y] in pixels");
            s.xorig = o[0];
            s.yorig = o[1];
        }
        // Without a bbox the box is the whole image, measured from its top left corner whatever
        // the origin: a 64 by 48 image gets 0, 0, 64, 48.
        s.bl = 0;
        s.bt = 0;
        s.br = s.w;
        s.bb = s.h;
        if (field("bbox")) {
            double b[4];
            if (!Numbers(def, "bbox", 4, -kMaxCoordinate, kMaxCoordinate, b))
                return bad("'bbox' takes [left, top, right, bottom] in pixels");
            s.bl = b[0];
            s.bt = b[1];
            s.br = b[2];
            s.bb = b[3];
        }
        if (field("speed") && !Number(*field("speed"), -1000, 1000, s.speed))
            return bad("'speed' takes a number of frames per game frame");
        out.push_back(std::move(s));
    }
    return true;
}

bool SpriteBank::Load(const std::string& dir, std::string& error) {
    dir_ = dir;
    std::vector<fs::path> manifests;
    std::error_code ec;
    // The iterator reports trouble through ec instead of throwing. A failure midway also ends the
    // loop, so ec is tested again after it.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") manifests.push_back(it->path());
    if (ec) {
        error = "cannot read the image folder " + dir + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified. Sorting fixes both the ids given out and which manifest wins
    // a repeated name: the later path, so title.json over arena.json.
    std::sort(manifests.begin(), manifests.end());
    ImageReader read = [](const std::string& path) { return ReadSvgForCheck(path); };
    for (auto& mp : manifests) {
        FileRead text = ReadRegularFile(mp.string(), kMaxManifestBytes);
        if (!text.Ok()) {
            error = "cannot read " + mp.string() + (text.Missing() ? std::string() : " (" + text.error + ")");
            return false;
        }
        std::vector<SpriteInfo> found;
        // A manifest is merged only once all its images have passed. Those merged before a failing
        // one stay in the bank, but loaded_ is not set by this call.
        if (!ParseManifest(text.text, dir, mp.string(), read, found, error)) return false;
        for (SpriteInfo& s : found) {
            auto it = byName_.find(s.name);
            if (it != byName_.end()) {
                // Reusing the slot keeps ids already cached by SPR pointing at this name.
                sprites_[size_t(it->second)] = std::move(s);
            } else {
                byName_[s.name] = int(sprites_.size());
                sprites_.push_back(std::move(s));
            }
        }
    }
    loaded_ = true;
    return true;
}

int SpriteBank::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

// An unknown name gets a new id once and the same id from then on. The origin 32, 32 is the middle
// of the default 64 by 64 size. Adding may reallocate sprites_, so a reference from Get must not
// be held across this call.
int SpriteBank::Id(const std::string& name) {
    int id = Find(name);
    if (id >= 0) return id;
    SpriteInfo s;
    s.name = name;
    s.placeholder = true;
    s.xorig = 32;
    s.yorig = 32;
    byName_[name] = int(sprites_.size());
    sprites_.push_back(s);
    return int(sprites_.size()) - 1;
}
