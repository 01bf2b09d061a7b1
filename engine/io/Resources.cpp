/*
 * Loads content files by resource path, keeps the resulting assets, and puts scenes into a live
 * Scene. Plain loads, prefab bases and asset references all meet in Find, which checks the path,
 * the cache and the stack of files being read before LoadFile parses the file and picks a loader
 * by kind. A scene file goes through LoadScene and is not cached, though the prefabs it uses are.
 * While a load is running, its depth count makes Clear and Unload refuse to act. Errors collect in
 * one list per outermost call and in another that lasts until Clear.
 */
#include "engine/io/Resources.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/io/AssetKinds.h"
#include "engine/io/JsonFile.h"
#include "engine/io/NodeReader.h"
#include "engine/io/ResourcePath.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string KindList() {
    std::string list;
    for (const std::string& kind : AssetKinds::Kinds()) list += (list.empty() ? "" : ", ") + kind;
    return list;
}

// Picks the name shown in errors. "game/content/" normalises to a path with no file name, so its
// parent gives "content"; "." falls back to the name of the real folder. If that is empty too,
// "content" is used.
std::string NameOfRoot(const fs::path& root, const fs::path& canonical) {
    fs::path normal = root.lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();
    std::string name = normal.filename().string();
    if (name.empty() || name == "." || name == "..") name = canonical.filename().string();
    return name.empty() ? "content" : name;
}

}  // namespace

// Errors() covers one outermost call, with every load it sets off.
class Resources::CallScope {
public:
    explicit CallScope(Resources& resources) : resources_(resources) {
        // Only the outermost scope sees 0 and clears the list; a load started by another load
        // keeps adding to it. The destructor lowers the depth on every way out, early returns and
        // exceptions included.
        if (resources_.callDepth_++ == 0) resources_.lastErrors_.clear();
    }
    ~CallScope() { --resources_.callDepth_; }

private:
    Resources& resources_;
};

Resources::Resources(Engine& engine) : engine_(&engine) {
    SetRoot("content");
}

Resources::Resources(const fs::path& root) {
    SetRoot(root);
}

Resources::~Resources() {
    Clear();
}

void Resources::SetRoot(const fs::path& root) {
    Clear();
    root_ = root;
    std::error_code code;
    canonicalRoot_ = fs::canonical(root, code);
    if (code || !fs::is_directory(canonicalRoot_, code)) canonicalRoot_.clear();
    rootName_ = NameOfRoot(root, canonicalRoot_);
    rootReported_ = false;
    // The layer names of the content (and its collision matrix) come with its root.
    physicsMissingReported_ = false;
    fs::path physics;
    bool exists = false;
    std::string problem = ResourcePath::RealFile(canonicalRoot_, "Physics", physics, exists, rootName_);
    // An absent Physics.json is only noted here and reported once a layer name cannot be resolved
    // (see InitContext). It does not count as absent when the root itself is missing or the path
    // was refused.
    physicsMissing_ = !canonicalRoot_.empty() && problem.empty() && !exists;
    std::vector<ContentError> errors;
    if (!problem.empty())
        errors.push_back({rootName_ + "/Physics.json", "", problem});
    else if (exists)
        errors = Layers::LoadFile(physics.string(), rootName_ + "/Physics.json");
    // SetRoot opens no CallScope, so these go to the full list only, not to the errors of the last
    // call.
    for (ContentError& error : errors) {
        Log::Error(error.ToString());
        allErrors_.push_back(std::move(error));
    }
}

// A missing root is said once, when something is first asked of it.
bool Resources::CheckRoot() {
    if (!canonicalRoot_.empty()) return true;
    if (!rootReported_) Log::Error("Resources: the resource root " + root_.string() + " is not a folder");
    rootReported_ = true;
    return false;
}

void Resources::Clear() {
    // A running load holds raw pointers into the cache, such as a template about to be copied,
    // which this would leave dangling.
    if (callDepth_ > 0) {
        Log::Error("Resources: Clear during a load is ignored");
        return;
    }
    cache_.clear();
    announced_.clear();
    lastErrors_.clear();
    allErrors_.clear();
}

// A cached failure is erased too, so the next load reads the file again, but only a loaded asset
// gives true.
bool Resources::Unload(std::string_view path) {
    if (callDepth_ > 0) {
        Log::Error("Resources: Unload during a load is ignored");
        return false;
    }
    auto it = cache_.find(path);
    if (it == cache_.end()) return false;
    const bool loaded = it->second.asset != nullptr;
    cache_.erase(it);
    return loaded;
}

size_t Resources::LoadedCount() const {
    return std::count_if(cache_.begin(), cache_.end(),
                         [](auto& item) { return item.second.asset != nullptr; });
}

std::string Resources::DisplayFile(std::string_view path) const {
    return rootName_ + "/" + std::string(path) + ".json";
}

// ---- public loading ----

Object* Resources::Load(std::string_view path) {
    CallScope scope(*this);
    CheckRoot();
    std::string key(path);
    // A bad path is reported here because Find only returns its text. A failed file reported its
    // errors when it was read, and a cached failure gives null without repeating them; a missing
    // file gives null and no error.
    Outcome outcome = Find(key, true);
    if (outcome.status == Status::BadPath) ReportPathError(outcome.problem);
    return outcome.asset;
}

std::vector<Resources::NamedAsset> Resources::LoadAll(std::string_view folder) {
    CallScope scope(*this);
    std::vector<NamedAsset> assets;
    for (const std::string& path : ListPaths(folder)) {
        Outcome outcome = Find(path, true);
        if (outcome.status == Status::BadPath) ReportPathError(outcome.problem);
        if (outcome.asset) assets.push_back({std::string(ResourcePath::Name(path)), outcome.asset});
    }
    return assets;
}

std::vector<std::string> Resources::ListPaths(std::string_view folder, bool recursive) {
    CallScope scope(*this);
    std::string base(folder);
    if (!base.empty()) {
        if (std::string problem = ResourcePath::Problem(base, rootName_); !problem.empty()) {
            ReportPathError("resource path " + Quoted(base) + ": " + problem);
            return {};
        }
    }
    if (!CheckRoot()) return {};
    std::error_code code;
    fs::path directory = fs::canonical(canonicalRoot_ / base, code);
    if (code || !fs::is_directory(directory, code)) return {};
    // Canonical paths have their symbolic links resolved, so this judges the folder really read.
    // InsideRoot is false for the root itself, hence the separate comparison.
    if (directory != canonicalRoot_ && !InsideRoot(directory)) {
        ReportPathError("resource path " + Quoted(base) + ": the folder lies outside " + rootName_ +
                        "/ (through a symbolic link)");
        return {};
    }

    std::vector<std::string> paths;
    // Rebuilds a resource path from a file. With base "Maps", the file North/A.json below that
    // folder becomes "North/A" and is listed as "Maps/North/A".
    auto add = [&](const fs::path& file) {
        if (file.extension() != ".json") return;
        fs::path relative = file.lexically_relative(directory);
        relative.replace_extension();
        std::string path = relative.generic_string();
        paths.push_back(base.empty() ? path : base + "/" + path);
    };
    // The error code forms end the loop on a failed step and keep the paths found so far, where
    // the plain forms would throw.
    if (recursive) {
        for (fs::recursive_directory_iterator it(directory, code), end; !code && it != end;
             it.increment(code))
            if (!it->is_directory(code)) add(it->path());
    } else {
        for (fs::directory_iterator it(directory, code), end; !code && it != end; it.increment(code))
            if (!it->is_directory(code)) add(it->path());
    }
    // Directory iteration has no set order; sorting makes the result the same on each run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<Node*> Resources::LoadScene(std::string_view path) {
    if (!engine_) {
        Log::Error("Resources: this instance has no engine scene to load " + std::string(path) + " into");
        return {};
    }
    return LoadScene(path, engine_->GetScene());
}

// Builds each root detached, links references across all of them, reports errors, and only then
// adopts anything into the scene. A failure before that point returns an empty list. Each call
// makes new nodes.
std::vector<Node*> Resources::LoadScene(std::string_view path, Scene& scene) {
    CallScope scope(*this);
    CheckRoot();
    std::string key(path);
    std::string problem = ResourcePath::Problem(key, rootName_);
    fs::path file;
    bool exists = false;
    if (problem.empty()) problem = ResolveFile(key, file, exists);
    if (!problem.empty()) {
        ReportPathError("resource path " + Quoted(key) + ": " + problem);
        return {};
    }
    if (!exists) {
        Report({{DisplayFile(key), "", "no such scene file"}});
        return {};
    }

    LoadContext context;
    InitContext(context, DisplayFile(key));
    nlohmann::json document;
    if (std::string error = JsonFile::Read(file, document); !error.empty()) {
        context.Error("", error);
        Report(std::move(context.errors));
        return {};
    }
    if (!document.is_object() || !document.contains("roots") || !document["roots"].is_array()) {
        const bool hasRoots = document.is_object() && document.contains("roots");
        context.Error(hasRoots ? "/roots" : "",
                      std::string("expected a scene ({\"roots\": [node, ...]}), got ") +
                          (hasRoots ? DescribeJson(document["roots"]) : DescribeJson(document)));
        Report(std::move(context.errors));
        return {};
    }
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "roots") context.Error(JoinPath("", it.key()), "unknown field of a scene");

    const nlohmann::json& list = document["roots"];
    std::vector<std::unique_ptr<Node>> roots(list.size());
    std::vector<bool> broken(list.size(), false);
    // Splits a target at its first slash: "A/B/C" looks for a root named A and asks it for "B/C",
    // while "A" asks for the empty path. When roots share a name, the first in the file is used.
    // The lambda holds `roots` by reference, as the slots are filled later.
    context.resolveNode = [&roots](const std::string& target) -> Node* {
        std::string_view rest = target;
        size_t slash = rest.find('/');
        std::string_view first = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        for (auto& root : roots)
            if (root && root->Name() == first) return root->Find(rest);
        return nullptr;
    };
    NodeReader::Hooks hooks;
    hooks.loadPrefab = [this](const std::string& target, std::string& error) {
        return LoadBase(target, error);
    };
    try {
        for (size_t i = 0; i < list.size(); ++i) {
            NodeReader reader(context, hooks);  // one per root: a broken root leaves the others
            roots[i] = reader.ReadNode(list[i], JoinPath("/roots", i), "Node");
            broken[i] = reader.Broken();
        }
        // Runs after the loop because a reference in the first root may name a node in the last.
        context.LinkDeferred();
    } catch (const std::exception& error) {
        context.Error("", std::string("could not be read: ") + error.what());
        Report(std::move(context.errors));
        return {};
    }
    Report(std::move(context.errors));

    // Creation steps run only now, with every reference of the file in place and every root in
    // the scene: the roots go in held inactive, then wake in order.
    std::vector<Node*> placed;
    std::vector<bool> active;
    for (size_t i = 0; i < roots.size(); ++i) {
        if (!roots[i] || broken[i]) continue;
        // The flag is read before the root is switched off, so a root saved as inactive stays
        // inactive after the wake loop.
        active.push_back(roots[i]->ActiveSelf());
        roots[i]->SetActive(false);
        placed.push_back(scene.Adopt(std::move(roots[i])));
    }
    std::vector<Ref<Node>> waking(placed.begin(), placed.end());  // a creation step may destroy a later root
    for (size_t i = 0; i < waking.size(); ++i)
        if (Node* root = waking[i].Get(); root && active[i]) root->SetActive(true);
    // Creation steps may also have destroyed roots already woken, so the list is gathered after
    // the last one has run.
    std::vector<Node*> alive;
    for (const Ref<Node>& root : waking)
        if (root.Get()) alive.push_back(root.Get());
    return alive;
}

// ---- loading one file ----

Resources::Outcome Resources::Find(const std::string& path, bool needComplete) {
    if (std::string problem = ResourcePath::Problem(path, rootName_); !problem.empty())
        return {Status::BadPath, nullptr, "resource path " + Quoted(path) + ": " + problem};
    // Failures are cached as well, apart from the nesting case below, so a broken or missing file
    // is tried once and stays that way until Unload, Clear or a new root.
    if (auto it = cache_.find(path); it != cache_.end())
        return {it->second.status, it->second.asset.get(), it->second.problem};
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        // A reference back to a file still being read gets its asset if it exists already; a
        // prefab base cannot, as its copy needs the finished template.
        if (!needComplete)
            if (auto it = announced_.find(path); it != announced_.end())
                return {Status::Loaded, it->second, {}};
        return {Status::Cycle, nullptr, CycleText(path)};
    }
    loading_.push_back(path);
    // A change in this counter means that this file or one below it hit the nesting limit. If A
    // reaches Z too deep and fails for it, neither result is cached, and a direct load of Z starts
    // with an empty stack.
    const int depthHitsBefore = depthLimitHits_;
    Entry entry = LoadFile(path);
    loading_.pop_back();
    // The announced pointer is raw. From here on the cache answers instead, and a load that failed
    // must leave no pointer behind.
    announced_.erase(path);
    // A file refused only for how deep it was asked for may load when asked for directly.
    if (entry.status == Status::Failed && depthLimitHits_ != depthHitsBefore)
        return {Status::Failed, nullptr, {}};
    Entry& stored = cache_[path] = std::move(entry);
    return {stored.status, stored.asset.get(), stored.problem};
}

Resources::Entry Resources::LoadFile(const std::string& path) {
    Entry entry;
    fs::path file;
    bool exists = false;
    if (std::string problem = ResolveFile(path, file, exists); !problem.empty()) {
        entry.status = Status::BadPath;
        entry.problem = "resource path " + Quoted(path) + ": " + problem;
        return entry;
    }
    if (!exists) return entry;  // Missing

    LoadContext context;
    InitContext(context, DisplayFile(path));
    entry.status = Status::Failed;
    nlohmann::json document;
    if (std::string error = JsonFile::Read(file, document); !error.empty()) {
        context.Error("", error);
        Report(std::move(context.errors));
        return entry;
    }
    // The stack already holds this file, so a chain of exactly kMaxNesting files still loads.
    if (loading_.size() > kMaxNesting) {
        ++depthLimitHits_;
        context.Error("", "assets nested deeper than " + std::to_string(kMaxNesting) + " files");
        Report(std::move(context.errors));
        return entry;
    }

    std::string kind = AssetKinds::DefaultKindFor(path);
    if (document.is_object() && document.contains("kind")) {
        const nlohmann::json& named = document["kind"];
        if (!named.is_string()) {
            context.Error("/kind", "expected the name of an asset kind, got " + DescribeJson(named));
            Report(std::move(context.errors));
            return entry;
        }
        kind = named.get<std::string>();
    }

    std::unique_ptr<Object> asset;
    try {
        if (kind == AssetKinds::kPrefab) {
            asset = LoadPrefab(path, document, context);
        } else if (const AssetLoader* loader = AssetKinds::Find(kind)) {
            asset = (*loader)(AssetSource{path, document, context, *this});
        } else {
            context.Error("/kind", "unknown asset kind " + Quoted(kind) + " (known: " + KindList() + ")");
        }
    } catch (const std::exception& error) {
        asset.reset();
        context.Error("", std::string("could not be read: ") + error.what());
    }
    // Runs for loaded assets too: an asset can be returned even though some of its fields were
    // reported.
    Report(std::move(context.errors));
    if (!asset) return entry;
    if (asset->Name().empty()) asset->SetName(std::string(ResourcePath::Name(path)));
    entry.status = Status::Loaded;
    entry.asset = std::move(asset);
    return entry;
}

std::unique_ptr<Object> Resources::LoadPrefab(const std::string& path, const nlohmann::json& document,
                                              LoadContext& context) {
    // `root` is set by rootCreated and read by the resolver, both through references to this
    // local, so the resolver is removed below before the method returns.
    Node* root = nullptr;
    context.resolveNode = [&root](const std::string& target) -> Node* {
        return root ? root->Find(target) : nullptr;
    };
    NodeReader::Hooks hooks;
    hooks.loadPrefab = [this](const std::string& target, std::string& error) {
        return LoadBase(target, error);
    };
    // If A refers to B and B back to A, Find can hand B the root of A while A is still being read.
    hooks.rootCreated = [this, &path, &root](Node& node) {
        root = &node;
        announced_[path] = &node;  // references back to this file may point at it already
    };
    NodeReader reader(context, std::move(hooks));
    std::unique_ptr<Node> tree = reader.ReadFileRoot(document, std::string(ResourcePath::Name(path)));
    // A tree can exist and still be broken, for example when a child's prefab did not load. The
    // announced pointer is erased before the tree it points into is destroyed.
    if (!tree || reader.Broken()) {
        announced_.erase(path);
        return nullptr;  // nothing is linked into a tree that goes away
    }
    context.LinkDeferred();
    context.resolveNode = nullptr;
    return tree;
}

// A base must be finished, hence `true`. The cast gives null both for no asset and for an asset
// that is not a node, and the wording tells them apart: no prefab at "X", against "X" is not a
// prefab.
const Node* Resources::LoadBase(const std::string& path, std::string& error) {
    Outcome outcome = Find(path, true);
    auto* node = dynamic_cast<Node*>(outcome.asset);
    if (!node) error = Describe(outcome, path, outcome.asset ? "not a prefab" : "prefab");
    return node;
}

std::string Resources::Describe(const Outcome& outcome, const std::string& path, const char* what) {
    const std::string kind = what;
    switch (outcome.status) {
        case Status::BadPath:
            return outcome.problem;
        case Status::Cycle:
            return "cyclic " + kind + " reference: " + outcome.problem;
        case Status::Missing:
            return "no " + kind + " at " + Quoted(path);
        case Status::Failed:
            return kind + " " + Quoted(path) + " did not load";
        case Status::Loaded:
            return Quoted(path) + " is " + kind;
    }
    return {};
}

void Resources::InitContext(LoadContext& context, const std::string& file) {
    context.file = file;
    // Returning true tells NodeReader that the layer was dealt with here; false lets it report the
    // name as unknown. The missing file is reported once per root, however many nodes name layers.
    if (physicsMissing_)
        context.layerTableMissing = [this](const std::string& layer) {
            if (Layers::Names().size() > 1) return false;  // names set by code: they stand for the file
            if (physicsMissingReported_) return true;
            physicsMissingReported_ = true;
            Report({{rootName_ + "/Physics.json", "",
                     "no such file: the layer names of the content (\"" + layer + "\" first) are defined there"}});
            return true;
        };
    // Asks with needComplete false, so in a reference loop the result may be a prefab root that is
    // still being filled in.
    context.loadAsset = [this](const std::string& target, std::string& error) -> Object* {
        Outcome outcome = Find(target, false);
        if (outcome.status != Status::Loaded) error = Describe(outcome, target, "asset");
        return outcome.asset;
    };
}

// With Main, A and B being read and A asked for again, gives "A -> B -> A"; Main is outside the
// loop and left out.
std::string Resources::CycleText(const std::string& path) const {
    auto start = std::find(loading_.begin(), loading_.end(), path);
    std::string chain;
    for (auto it = start; it != loading_.end(); ++it) chain += *it + " -> ";
    return chain + path;
}

// ---- files and the root ----

std::string Resources::ResolveFile(const std::string& path, fs::path& file, bool& exists) const {
    return ResourcePath::RealFile(canonicalRoot_, path, file, exists, rootName_);
}

bool Resources::InsideRoot(const fs::path& real) const {
    return ResourcePath::Inside(canonicalRoot_, real);
}

// Each error is copied into the first list and moved into the second, so the two pushes cannot be
// swapped.
void Resources::Report(std::vector<ContentError> errors) {
    for (ContentError& error : errors) {
        Log::Error(error.ToString());
        lastErrors_.push_back(error);
        allErrors_.push_back(std::move(error));
    }
}

void Resources::ReportPathError(const std::string& problem) {
    Report({{rootName_, "", problem}});
}

}  // namespace engine
