#include "core/sprites.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

SpriteBank& Sprites() {
    static SpriteBank bank;
    return bank;
}

namespace {
bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// The start of a file, up to the end of its root element's opening tag:
// all that the image table needs of an SVG file (its size), read without
// the rest (the start-up reads every image's head).
bool ReadSvgHead(const fs::path& p, std::string& out) {
    constexpr size_t kChunk = 1024;
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.clear();
    char buf[kChunk];
    for (;;) {
        in.read(buf, kChunk);
        out.append(buf, size_t(in.gcount()));
        size_t svg = out.find("<svg");
        if (svg != std::string::npos && out.find('>', svg) != std::string::npos) return true;
        if (!in) return true;  // the whole file, without a complete <svg ...> tag
    }
}

// The number an attribute of the tag is set to ("123" or "123.5px"); false
// when the attribute is missing or is not such a number.
bool Attribute(const std::string& tag, const char* name, double& value) {
    const size_t n = std::strlen(name);
    for (size_t pos = tag.find(name); pos != std::string::npos; pos = tag.find(name, pos + 1)) {
        // The name must stand alone: after white space, followed by '='.
        if (pos == 0 || !std::isspace(static_cast<unsigned char>(tag[pos - 1]))) continue;
        size_t i = pos + n;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        char quote = tag[i++];
        size_t start = i;
        while (i < tag.size() && (std::isdigit(static_cast<unsigned char>(tag[i])) || tag[i] == '.')) ++i;
        if (i == start) return false;
        std::string digits = tag.substr(start, i - start);
        if (tag.compare(i, 2, "px") == 0) i += 2;
        if (i >= tag.size() || tag[i] != quote) return false;
        char* end = nullptr;
        value = std::strtod(digits.c_str(), &end);
        return end && *end == 0;
    }
    return false;
}

// The width and height of an SVG file, from its root element.
bool SvgSize(const std::string& text, double& w, double& h) {
    auto svgPos = text.find("<svg");
    if (svgPos == std::string::npos) return false;
    auto end = text.find('>', svgPos);
    if (end == std::string::npos) return false;
    std::string head = text.substr(svgPos, end - svgPos);
    if (!Attribute(head, "width", w) || !Attribute(head, "height", h)) return false;
    return w > 0 && h > 0;
}
}  // namespace

bool SpriteBank::Load(const std::string& dir, std::string& error) {
    dir_ = dir;
    std::vector<fs::path> manifests;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") manifests.push_back(e.path());
    if (ec) {
        error = "cannot read the image folder " + dir + ": " + ec.message();
        return false;
    }
    std::sort(manifests.begin(), manifests.end());
    for (auto& mp : manifests) {
        std::string text;
        if (!ReadFile(mp, text)) {
            error = "cannot read " + mp.string();
            return false;
        }
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = mp.string() + " is not a valid JSON object";
            return false;
        }
        for (auto& [name, def] : j.items()) {
            SpriteInfo s;
            s.name = name;
            s.manifest = mp.stem().string();
            try {
                if (def.contains("placeholder")) {
                    s.placeholder = true;
                    s.w = def["placeholder"][0].get<double>();
                    s.h = def["placeholder"][1].get<double>();
                    s.frames = def.value("count", 1);
                } else {
                    for (auto& f : def.at("frames")) {
                        fs::path fp = fs::path(dir) / f.get<std::string>();
                        std::string svg;
                        if (!ReadSvgHead(fp, svg)) {
                            error = "missing image file " + fp.string() + " (image " + name + ")";
                            return false;
                        }
                        double w = 0, h = 0;
                        if (!SvgSize(svg, w, h)) {
                            error = "broken image file " + fp.string() +
                                    ": no width/height on its <svg> element";
                            return false;
                        }
                        if (s.files.empty()) { s.w = w; s.h = h; }
                        s.files.push_back(fp.string());
                    }
                    s.frames = int(s.files.size());
                    if (s.frames == 0) {
                        error = mp.string() + ": image " + name + " has no frames";
                        return false;
                    }
                }
                if (def.contains("origin")) {
                    s.xorig = def["origin"][0].get<double>();
                    s.yorig = def["origin"][1].get<double>();
                }
                s.bl = 0; s.bt = 0; s.br = s.w; s.bb = s.h;
                if (def.contains("bbox")) {
                    s.bl = def["bbox"][0].get<double>();
                    s.bt = def["bbox"][1].get<double>();
                    s.br = def["bbox"][2].get<double>();
                    s.bb = def["bbox"][3].get<double>();
                }
                s.speed = def.value("speed", 1.0);
            } catch (const std::exception& ex) {
                error = mp.string() + ": image " + name + ": " + ex.what();
                return false;
            }
            auto it = byName_.find(name);
            if (it != byName_.end()) {
                sprites_[it->second] = s;
            } else {
                byName_[name] = int(sprites_.size());
                sprites_.push_back(s);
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
