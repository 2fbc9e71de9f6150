#include "platform/harness/dump.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <vector>

#include "platform/world/bridge.h"
#include "platform/runtime/clipboard.h"
#include "platform/harness/calls.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/log.h"
#include "platform/runtime/node.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/text_layout.h"
#include "platform/drawing/text_metrics.h"
#include "platform/runtime/time.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/shortest_number.h"

namespace ruler::platform {

namespace {
// A small JSON value tree; numbers are kept as their final text so a float is written with
// its own shortest digits, not those of the double it would widen to.
struct Value {
    enum class Kind { Null, Bool, Number, String, Object, Array };
    Kind kind = Kind::Null;
    std::string text;  // number digits or string contents
    bool flag = false;
    std::vector<std::string> names;  // object member names, parallel to items
    std::vector<Value> items;        // array elements or object member values

    static Value Make(Kind k) {
        Value v;
        v.kind = k;
        return v;
    }
    bool IsContainer() const { return kind == Kind::Object || kind == Kind::Array; }
};

// Appends `s` as a JSON string. Bytes that are not well-formed UTF-8 become U+FFFD, so the
// dump is always valid JSON whatever a label holds.
void AppendString(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    if (c < 0x20) {
                        static constexpr char hex[] = "0123456789abcdef";
                        out += "\\u00";
                        out += hex[c >> 4];
                        out += hex[c & 15];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        // Length and lowest code point of the sequence, then its continuation bytes.
        struct Lead {
            unsigned char mask, bits;
            std::size_t len;
            char32_t min;
        };
        static constexpr Lead leads[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
        std::size_t len = 0;
        char32_t cp = 0, min = 0;
        for (const Lead& l : leads)
            if ((c & l.mask) == l.bits) {
                len = l.len;
                cp = c & static_cast<unsigned char>(~l.mask);
                min = l.min;
                break;
            }
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

void WriteCompact(std::string& out, const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null: out += "null"; break;
        case Value::Kind::Bool: out += v.flag ? "true" : "false"; break;
        case Value::Kind::Number: out += v.text; break;
        case Value::Kind::String: AppendString(out, v.text); break;
        case Value::Kind::Array:
            out += '[';
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                if (i) out += ", ";
                WriteCompact(out, v.items[i]);
            }
            out += ']';
            break;
        case Value::Kind::Object:
            out += '{';
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                if (i) out += ", ";
                AppendString(out, v.names[i]);
                out += ": ";
                WriteCompact(out, v.items[i]);
            }
            out += '}';
            break;
    }
}

bool AllScalars(const std::vector<Value>& items) {
    for (const Value& i : items)
        if (i.IsContainer()) return false;
    return true;
}

// A record: an object of plain values and arrays of plain values.
bool IsRecord(const Value& v) {
    if (v.kind != Value::Kind::Object) return false;
    for (const Value& m : v.items)
        if (m.kind == Value::Kind::Object || (m.kind == Value::Kind::Array && !AllScalars(m.items))) return false;
    return true;
}

void WritePretty(std::string& out, const Value& v, int indent, bool inArray) {
    constexpr std::size_t kShortRecord = 100;
    if (!v.IsContainer() || (v.kind == Value::Kind::Array && AllScalars(v.items)) ||
        (v.kind == Value::Kind::Object && v.items.empty())) {
        WriteCompact(out, v);
        return;
    }
    if (IsRecord(v)) {
        std::string line;
        WriteCompact(line, v);
        if (inArray || line.size() <= kShortRecord) {
            out += line;
            return;
        }
    }
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    const bool isObject = v.kind == Value::Kind::Object;
    out += isObject ? "{\n" : "[\n";
    const std::size_t n = v.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += pad;
        if (isObject) {
            AppendString(out, v.names[i]);
            out += ": ";
        }
        WritePretty(out, v.items[i], indent + 2, !isObject);
        out += i + 1 < n ? ",\n" : "\n";
    }
    out.append(static_cast<std::size_t>(indent), ' ');
    out += isObject ? '}' : ']';
}
}  // namespace

struct JsonStateWriter::Impl {
    // open[0] is the top-level object; each Begin pushes a value that End moves into its parent.
    std::vector<std::pair<std::string, Value>> open;

    Impl() { open.emplace_back(std::string{}, Value::Make(Value::Kind::Object)); }

    void Add(std::string_view name, Value v) {
        Value& top = open.back().second;
        if (top.kind == Value::Kind::Array) {
            top.items.push_back(std::move(v));
            return;
        }
        for (std::size_t i = 0; i < top.names.size(); ++i)
            if (top.names[i] == name) {
                top.items[i] = std::move(v);  // a repeated name keeps the last value
                return;
            }
        top.names.emplace_back(name);
        top.items.push_back(std::move(v));
    }
    void Begin(std::string_view name, Value::Kind kind) { open.emplace_back(std::string(name), Value::Make(kind)); }
    void End(Value::Kind kind) {
        if (open.size() < 2 || open.back().second.kind != kind) {
            Log::Debug("dump: unbalanced End call ignored");
            return;
        }
        auto [name, v] = std::move(open.back());
        open.pop_back();
        Add(name, std::move(v));
    }
    void CloseAll() {
        while (open.size() > 1) End(open.back().second.kind);
    }
    static Value Number(std::string digits) {
        Value v = Value::Make(digits == "null" ? Value::Kind::Null : Value::Kind::Number);
        v.text = std::move(digits);
        return v;
    }
};

JsonStateWriter::JsonStateWriter() : impl_(std::make_unique<Impl>()) {}
JsonStateWriter::~JsonStateWriter() = default;

void JsonStateWriter::Field(std::string_view name, bool value) {
    Value v = Value::Make(Value::Kind::Bool);
    v.flag = value;
    impl_->Add(name, std::move(v));
}
void JsonStateWriter::Field(std::string_view name, int value) { impl_->Add(name, Impl::Number(std::to_string(value))); }
void JsonStateWriter::Field(std::string_view name, long long value) {
    impl_->Add(name, Impl::Number(std::to_string(value)));
}
void JsonStateWriter::Field(std::string_view name, float value) { impl_->Add(name, Impl::Number(FormatFloat(value))); }
void JsonStateWriter::Field(std::string_view name, double value) {
    impl_->Add(name, Impl::Number(FormatDouble(value)));
}
void JsonStateWriter::Field(std::string_view name, std::string_view value) {
    Value v = Value::Make(Value::Kind::String);
    v.text = std::string(value);
    impl_->Add(name, std::move(v));
}
void JsonStateWriter::Null(std::string_view name) { impl_->Add(name, Value::Make(Value::Kind::Null)); }
void JsonStateWriter::BeginObject(std::string_view name) { impl_->Begin(name, Value::Kind::Object); }
void JsonStateWriter::EndObject() { impl_->End(Value::Kind::Object); }
void JsonStateWriter::BeginArray(std::string_view name) { impl_->Begin(name, Value::Kind::Array); }
void JsonStateWriter::EndArray() { impl_->End(Value::Kind::Array); }

bool JsonStateWriter::Empty() const {
    return impl_->open.size() == 1 && impl_->open.front().second.items.empty();
}

void JsonStateWriter::Absorb(JsonStateWriter& other) {
    other.impl_->CloseAll();
    Value root = std::move(other.impl_->open.front().second);
    other.impl_->open.front().second = Value::Make(Value::Kind::Object);
    if (impl_->open.back().second.kind == Value::Kind::Array) {
        impl_->Add({}, std::move(root));
        return;
    }
    for (std::size_t i = 0; i < root.items.size(); ++i) impl_->Add(root.names[i], std::move(root.items[i]));
}

std::string JsonStateWriter::ToText() const {
    // Close open containers on a copy so that ToText stays const and repeatable.
    Impl copy = *impl_;
    copy.CloseAll();
    std::string out;
    WritePretty(out, copy.open.front().second, 0, false);
    out += '\n';
    return out;
}

namespace {
void WriteVec(StateWriter& w, std::string_view name, std::initializer_list<float> values) {
    w.BeginArray(name);
    for (float f : values) w.Field("", f);
    w.EndArray();
}

void WriteNode(StateWriter& w, const Node& n) {
    const Label* label = n.GetComponent<Label>();
    const Image* image = n.GetComponent<Image>();
    const bool activeInHierarchy = n.ActiveInHierarchy();
    w.BeginObject("");
    w.Field("path", n.Path());
    w.Field("active", n.ActiveSelf());
    w.Field("activeInHierarchy", activeInHierarchy);
    w.Field("visible", activeInHierarchy && ((label && label->Enabled()) || (image && image->Enabled())));
    WriteVec(w, "anchoredPosition", {n.AnchoredPosition().x, n.AnchoredPosition().y});
    WriteVec(w, "sizeDelta", {n.SizeDelta().x, n.SizeDelta().y});
    w.Field("rotation", n.Rotation());
    const Rect r = n.WorldRect();
    WriteVec(w, "rect", {r.x, r.y, r.w, r.h});
    if (label) {
        w.Field("text", label->GetText());
        w.Field("fontSize", label->FontSize());
        // Where its text is drawn, and at what size when that is not its own.
        if (ShownText shown; activeInHierarchy && label->Enabled() && ShowLabel(*label, shown)) {
            WriteVec(w, "textRect", {shown.screen.x, shown.screen.y, shown.screen.w, shown.screen.h});
            w.Field("textLines", shown.fit.lines);
            const float sy = std::hypot(n.WorldTransform().c, n.WorldTransform().d);
            if (shown.fit.pixelSize != static_cast<int>(std::lround(static_cast<float>(label->FontSize()) * sy)))
                w.Field("shownFontPixels", shown.fit.pixelSize);
            if (shown.fit.text != label->GetText()) w.Field("shownText", shown.fit.text);
        }
    }
    if (label || image) {
        const Color c = label ? label->GetColor() : image->GetColor();
        WriteVec(w, "color", {c.r, c.g, c.b, c.a});
    }
    if (n.HasOpacityGroup()) w.Field("opacity", n.Opacity());
    w.EndObject();
}

void WriteComponents(JsonStateWriter& w, const Scene& scene) {
    // Instances by class in scene order; a class appears when any instance has state.
    std::map<std::string, std::vector<const Component*>> byClass;
    scene.ForEachNode([&](Node& n) {
        for (const auto& c : n.Components())
            if (c->IsAlive()) byClass[c->ClassName()].push_back(c.get());
    });
    w.BeginObject("components");
    for (const auto& [className, instances] : byClass) {
        std::vector<std::unique_ptr<JsonStateWriter>> states;
        bool any = false;
        for (const Component* c : instances) {
            states.push_back(std::make_unique<JsonStateWriter>());
            c->DumpState(*states.back());
            any = any || !states.back()->Empty();
        }
        if (!any) continue;
        if (states.size() == 1) {
            w.BeginObject(className);
            w.Absorb(*states.front());
            w.EndObject();
        } else {
            w.BeginArray(className);
            for (auto& s : states) w.Absorb(*s);
            w.EndArray();
        }
    }
    w.EndObject();
}

void WritePrefs(StateWriter& w) {
    w.BeginObject("prefs");
    for (const PrefEntry& e : Prefs::All()) {
        w.BeginObject(e.key);
        switch (e.type) {
            case PrefType::Int:
                w.Field("type", "int");
                w.Field("value", e.intValue);
                break;
            case PrefType::Float:
                w.Field("type", "float");
                w.Field("value", e.floatValue);
                break;
            case PrefType::String:
                w.Field("type", "string");
                w.Field("value", e.stringValue);
                break;
        }
        w.EndObject();
    }
    w.EndObject();
}
}  // namespace

std::string DumpText(const Scene& scene) {
    JsonStateWriter w;
    w.Field("frame", Time::FrameCount());
    // Virtual time sums float frame times; to the microsecond it reads as the script meant
    // (135 frames at 1/60 s: 2.25, not 2.2500001).
    w.Field("time", std::round(Time::RealtimeSinceStartup() * 1e6) / 1e6);
    w.Field("clock", WallClock::LocalIso8601());
    w.BeginObject("statics");
    StaticState::WriteAll(w);
    w.EndObject();
    WriteComponents(w, scene);
    WritePrefs(w);
    w.BeginArray("nodes");
    scene.ForEachNode([&](Node& n) { WriteNode(w, n); });
    w.EndArray();
    // Sections owned by subsystems; each is present (empty) even when nothing registered it.
    for (const char* key : {"toasts", "debugLog", "screenLog", "analytics", "notifications", "openedUrls", "mails"}) {
        if (DumpSections::Write(key, w)) continue;
        const std::string_view k = key;
        w.BeginArray(key);
        if (k == "debugLog")
            for (const std::string& line : Log::Lines()) w.Field("", line);
        if (k == "toasts")
            for (const ToastRecord& t : Bridge::Toasts()) {
                w.BeginObject("");
                w.Field("frame", t.frame);
                w.Field("text", t.text);
                w.EndObject();
            }
        if (k == "openedUrls")
            for (const std::string& url : Bridge::OpenedUrls()) w.Field("", url);
        if (k == "mails")
            for (const MailRecord& m : Bridge::Mails()) {
                w.BeginObject("");
                w.Field("to", m.to);
                w.Field("subject", m.subject);
                w.Field("body", m.body);
                w.EndObject();
            }
        w.EndArray();
    }
    // What the user was told about the data store at start; absent when all was well.
    DumpSections::Write("storeNotice", w);
    // The on-screen strip's state, in its runs only.
    DumpSections::Write("overlay", w);
    // Only once something was copied, so other dumps stay as they were.
    if (const std::string copied = Clipboard::GetText(); !copied.empty()) w.Field("clipboard", copied);
    // Only once an operation the script called returned a value.
    if (!CallResults::All().empty()) {
        w.BeginArray("returned");
        for (const CallResults::Result& r : CallResults::All()) {
            w.BeginObject("");
            w.Field("frame", r.frame);
            w.Field("call", r.operation);
            if (const double* d = std::get_if<double>(&r.value)) w.Field("value", *d);
            else if (const bool* b = std::get_if<bool>(&r.value)) w.Field("value", *b);
            else w.Field("value", std::get<std::string>(r.value));
            w.EndObject();
        }
        w.EndArray();
    }
    if (!DumpSections::Write("ads", w)) {
        w.BeginObject("ads");
        w.BeginArray("log");
        w.EndArray();
        w.EndObject();
    }
    w.BeginObject("textLayout");
    w.Field("laidOutUnits", static_cast<long long>(TextLayout::LaidOutUnits()));
    w.EndObject();
    return w.ToText();
}

// A file is written beside the target and renamed over it: a reader (a test, a driver
// polling for the file) sees no dump or a whole one, never a half-written one. A pipe or a
// device named as the target (a reader waiting on a FIFO, /dev/stdout) is written directly.
bool WriteDump(const Scene& scene, const std::filesystem::path& path, std::string& error) {
    const std::string text = DumpText(scene);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const auto type = std::filesystem::status(path, ec).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
        std::ofstream out(path, std::ios::binary);
        if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (out) out.close();
        if (!out) error = "cannot write dump " + path.string();
        return static_cast<bool>(out);
    }
    std::filesystem::path partial = path;
    partial += ".partial-" + std::to_string(getpid());
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (out) out.close();
    std::error_code renamed;
    if (out) std::filesystem::rename(partial, path, renamed);
    if (!out || renamed) {
        std::filesystem::remove(partial, ec);
        error = "cannot write dump " + path.string() + (renamed ? " (" + renamed.message() + ")" : "");
        return false;
    }
    return true;
}

}  // namespace ruler::platform
