/*
 * Checks that the tracks of animation clips have something to act on: a node at the written path,
 * a component on it, and a field of the matching kind. Run builds a Subject for each animator that
 * has a controller, in prefabs and in the scene, and CheckTracks takes it through the controller's
 * states. ClipOf finds the JSON each clip was written in, so errors can name the exact place, and
 * Resolve follows a track's path down the node tree, including nodes that are found in other
 * assets. Characters in prefabs get one more check, that their skill clips switch the matching
 * power object on.
 */
#include "tools/content_check/ClipTrackCheck.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "game/player/Character.h"
#include "game/player/ComboTable.h"
#include "game/player/SpecialSkills.h"
#include "game/projectiles/Hydrocanon.h"
#include "tools/content_check/ContentReport.h"
#include "tools/content_check/JsonLocator.h"
#include "tools/content_check/LoadedContent.h"

namespace kuji::content_check {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// True for the prefix followed by one or more digits and nothing else: with "Power", "Power12"
// passes, while "Power" and "Power1a" fail. rfind with position 0 is a starts-with test.
bool NumberedName(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.rfind(prefix, 0) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// Looks one level down only; among children of the same name the first wins.
const engine::Node* DirectChild(const engine::Node& parent, const std::string& name) {
    for (size_t i = 0; i < parent.ChildCount(); ++i)
        if (parent.Child(i)->Name() == name) return parent.Child(i);
    return nullptr;
}

// Other leaves the switch and shares the final text, as would a kind added later without a case of
// its own.
const char* KindWords(engine::FieldValueKind kind) {
    switch (kind) {
        case engine::FieldValueKind::Float: return "a float";
        case engine::FieldValueKind::Color: return "a colour";
        case engine::FieldValueKind::Vector3: return "a 3-vector";
        case engine::FieldValueKind::Other: break;
    }
    return "not a float, colour or 3-vector field";
}

}  // namespace

// Prefab trees are searched node by node in CheckAnimators, while the scene's animators come as a
// ready list. An animator without a controller has no clips to check and is passed over in both.
void ClipTrackCheck::Run(const CheckContext& context) {
    for (const auto& [path, root] : context.content.Prefabs()) CheckAnimators(context, path, *root);
    for (engine::Animator* animator : context.content.SceneComponents<engine::Animator>()) {
        Subject subject;
        subject.owner = "the scene's " + Quoted(JsonLocator::NodePath(*animator->GetNode()));
        subject.animatorNode = animator->GetNode();
        subject.controller = animator->controller.Get();
        if (!subject.controller) continue;
        std::string controllerPath = context.content.PathOf(subject.controller);
        subject.controllerFile = context.content.FileOf(controllerPath);
        subject.controllerDocument = context.content.Document(controllerPath);
        CheckTracks(context, subject);
    }
}

// A controller used by several animators is checked once for each, because its track paths are
// resolved from the animator's own node and may fit one tree but not another. The const_cast only
// serves the call to Visit; the callback reads the nodes and changes nothing.
void ClipTrackCheck::CheckAnimators(const CheckContext& context, const std::string& owner, const engine::Node& root) {
    const_cast<engine::Node&>(root).Visit([&](engine::Node& visited) {
        engine::Node* node = &visited;
        if (const engine::Animator* animator = node->GetComponent<engine::Animator>()) {
            Subject subject;
            subject.owner = owner;
            subject.animatorNode = node;
            subject.controller = animator->controller.Get();
            if (subject.controller) {
                std::string controllerPath = context.content.PathOf(subject.controller);
                subject.controllerFile = context.content.FileOf(controllerPath);
                subject.controllerDocument = context.content.Document(controllerPath);
                CheckTracks(context, subject);
                if (node->GetComponent<Character>()) CheckPowersShown(context, subject);
            }
        }
        return true;
    });
}

void ClipTrackCheck::CheckTracks(const CheckContext& context, const Subject& subject) {
    const auto& states = subject.controller->States();
    for (size_t s = 0; s < states.size(); ++s) {
        ClipJson clip = ClipOf(context, subject, static_cast<int>(s));
        // The contains test has to come before the lookup: operator[] on a const JSON object is
        // undefined for a missing key.
        if (!clip.json || !clip.json->is_object() || !clip.json->contains("tracks")) continue;
        const nlohmann::json& tracks = (*clip.json)["tracks"];
        if (!tracks.is_array()) continue;
        // clip.path is empty for a clip with its own file, giving "/tracks/2"; for a clip written
        // inside a state it gives a path such as "/states/3/clip/tracks/2".
        for (size_t i = 0; i < tracks.size(); ++i)
            CheckTrack(context, subject, clip, tracks[i], clip.path + "/tracks/" + std::to_string(i));
    }
}

void ClipTrackCheck::CheckTrack(const CheckContext& context, const Subject& subject, const ClipJson& clip,
                                const nlohmann::json& track, const std::string& trackPath) {
    if (!track.is_object() || !track.contains("path") || !track["path"].is_string()) return;  // a load error
    const std::string path = track["path"].get<std::string>();
    // An empty path resolves to the animator's own node.
    const engine::Node* node = Resolve(context, *subject.animatorNode, path);
    if (!node) {
        context.report.AddError(clip.file, trackPath + "/path",
                                "no node " + Quoted(path) + " below " + Quoted(subject.animatorNode->Name()) +
                                    " of " + subject.owner + ": the track moves nothing");
        return;
    }
    if (track.contains("component")) CheckComponentTrack(context, subject, *node, track, clip.file, trackPath);
}

// Goes from the general to the particular, and each step relies on the one before: the type is
// registered, the node carries it, then the material or the field fits. The first failure ends the
// check, so a track yields at most one error here.
void ClipTrackCheck::CheckComponentTrack(const CheckContext& context, const Subject& subject,
                                         const engine::Node& node, const nlohmann::json& track,
                                         const std::string& file, const std::string& trackPath) {
    if (!track["component"].is_string()) return;
    const std::string type = track["component"].get<std::string>();
    const std::string path = track["path"].get<std::string>();
    if (!engine::TypeRegistry::Find(type)) {
        context.report.AddError(file, trackPath + "/component", "no component type " + Quoted(type));
        return;
    }
    engine::Component* component = node.GetComponentByTypeName(type);
    if (!component) {
        context.report.AddError(file, trackPath + "/component",
                                Quoted(path) + " of " + subject.owner + " has no " + type);
        return;
    }
    // A material track needs a renderer and nothing more; a "field" written beside it is not
    // looked at.
    if (track.contains("material")) {
        if (!dynamic_cast<engine::Renderer*>(component))
            context.report.AddError(file, trackPath + "/material", type + " is not a renderer: it has no material");
        return;
    }
    if (!track.contains("field") || !track["field"].is_string()) return;
    const std::string name = track["field"].get<std::string>();
    // typeid of the dereferenced pointer gives the component's runtime class rather than
    // engine::Component, so the field is looked up in the concrete type's registration. An
    // unregistered class ends up as a missing field.
    const engine::TypeInfo* actual = engine::TypeRegistry::Find(std::type_index(typeid(*component)));
    const engine::FieldInfo* field = actual ? actual->FindField(name) : nullptr;
    if (!field) {
        context.report.AddError(file, trackPath + "/field", type + " has no field " + Quoted(name));
        return;
    }
    // The key present in the track decides the kind: "color" comes before "vector", and a track
    // with neither counts as a float. Other is never chosen, so a field of that kind fails the
    // comparison below.
    engine::FieldValueKind written = track.contains("color")    ? engine::FieldValueKind::Color
                                     : track.contains("vector") ? engine::FieldValueKind::Vector3
                                                                : engine::FieldValueKind::Float;
    if (field->valueKind != written)
        context.report.AddError(file, trackPath + "/field",
                                type + "." + name + " is " + KindWords(field->valueKind) + ", but the track writes " +
                                    KindWords(written));
}

// For each combo entry, takes the state named after its skill and looks in that state's clip for a
// track that switches the power on. A powerId of 7 asks for a track whose path is exactly
// "Power7"; a path further down, such as "Power7/Glow", does not count.
void ClipTrackCheck::CheckPowersShown(const CheckContext& context, const Subject& subject) {
    for (const ComboTable::Entry& entry : ComboTable::Entries()) {
        const std::string skill(entry.skill);
        int state = subject.controller->FindState(skill);
        if (state < 0) continue;  // the cast clip checks report a missing state
        const engine::AnimationClip* clip = subject.controller->States()[static_cast<size_t>(state)].clip.Get();
        if (!clip) continue;
        const std::string power = "Power" + std::to_string(entry.powerId);
        bool shown = false;
        // One true key at any time is enough, and it may sit in any of the tracks with this path.
        for (const engine::ActiveTrack& track : clip->ActiveTracks())
            if (track.path == power)
                for (const engine::BoolKey& key : track.keys) shown = shown || key.value;
        if (shown) continue;
        ClipJson source = ClipOf(context, subject, state);
        context.report.AddError(source.file, source.path,
                                "the clip of " + Quoted(skill) + " never switches " + power + " on: the cast of " +
                                    std::string(entry.code) + " shows nothing of its power object");
    }
}

// Finds where a state's clip was written. A clip with its own path gives that file and an empty
// JSON path; otherwise the clip is sought inside the controller's document. The json pointer
// borrows from a loaded document and is null if nothing was found, so callers must test it, while
// the file and path can still be used to place an error.
ClipTrackCheck::ClipJson ClipTrackCheck::ClipOf(const CheckContext& context, const Subject& subject, int state) {
    const engine::AnimatorState& entry = subject.controller->States()[static_cast<size_t>(state)];
    std::string clipPath = context.content.PathOf(entry.clip.Get());
    if (!clipPath.empty()) return {context.content.FileOf(clipPath), "", context.content.Document(clipPath)};
    ClipJson clip{subject.controllerFile, "", nullptr};
    if (!subject.controllerDocument) return clip;
    std::string statePath = JsonLocator::ControllerState(*subject.controllerDocument, entry.name);
    if (statePath.empty()) return clip;
    clip.path = statePath + "/clip";
    const nlohmann::json& states = (*subject.controllerDocument)["states"];
    // Turns the state's JSON path back into an index: "/states/12" loses its "/states/" prefix and
    // "12" becomes 12. This depends on ControllerState returning that form, as std::stoul throws
    // when no digits follow.
    const nlohmann::json& written = states[std::stoul(statePath.substr(std::string("/states/").size()))];
    if (written.contains("clip")) clip.json = &written["clip"];
    return clip;
}

// Takes the path one name at a time, so "Power3/Glow" first finds Power3 and then looks for Glow
// below it. A name that can't be found makes current null, which ends the loop and is the result.
const engine::Node* ClipTrackCheck::Resolve(const CheckContext& context, const engine::Node& from,
                                            const std::string& path) {
    const engine::Node* current = &from;
    size_t start = 0;
    while (current && start < path.size()) {
        size_t end = path.find('/', start);
        std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const engine::Node* next = DirectChild(*current, name);
        // A real child wins; PlacedChild is asked only if there is none. The walk then continues
        // inside whatever node it returns, even one from another asset.
        current = next ? next : PlacedChild(context, *current, name);
        // Must come before start moves on: npos + 1 wraps to 0 and would begin the path again.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return current;
}

// Stands in for children that are not in the parent's own tree, chosen by the component the parent
// carries. "Power3" below a Character leads to the asset "Powers/Power3", and "Skill2" below a
// SpecialSkills to "Prefabs/Skill2". If that asset is absent or not a node, the result is null and
// the track is reported as having no node.
const engine::Node* ClipTrackCheck::PlacedChild(const CheckContext& context, const engine::Node& parent,
                                                const std::string& name) {
    if (parent.GetComponent<Character>() && NumberedName(name, "Power"))
        return dynamic_cast<const engine::Node*>(context.content.Asset("Powers/" + name));
    if (parent.GetComponent<SpecialSkills>() && NumberedName(name, "Skill"))
        return dynamic_cast<const engine::Node*>(context.content.Asset("Prefabs/" + name));
    // "Lasers" is represented by the first beam that is set; the beams after it are not compared
    // with it. If none is set, the name stays unresolved.
    if (const Hydrocanon* jet = parent.GetComponent<Hydrocanon>(); jet && name == "Lasers")
        for (const engine::Ref<engine::Node>& beam : jet->lasers)
            if (const engine::Node* node = beam.Get()) return node;
    return nullptr;
}

}  // namespace kuji::content_check
