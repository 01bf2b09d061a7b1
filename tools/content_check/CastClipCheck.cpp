/*
 * Checks that each character's animator can play its casts through to the event that frees the
 * sign buttons. Run goes over the character prefabs and CheckCharacter gathers a Subject: the root
 * node, its controller and the file and JSON that findings point to. Event receivers are checked
 * for each character, because they depend on its components. Parameters and cast states depend on
 * the controller alone, so a shared controller is checked once. Findings go into the context's
 * report, and a check that cannot go on returns after reporting, so one fault does not bring a
 * string of others with it.
 */
#include "tools/content_check/CastClipCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"
#include "game/player/Character.h"
#include "game/player/UpgradesManager.h"
#include "tools/content_check/ContentReport.h"
#include "tools/content_check/JsonLocator.h"
#include "tools/content_check/LiteralNames.h"
#include "tools/content_check/LoadedContent.h"
#include "tools/content_check/TuningCheck.h"

namespace kuji::content_check {

namespace {

const char* const kReset = "ResetActionSkill";
const char* const kSpeedUp = "SpeedUp";
const char* const kAnimatorFeature = "sign casting";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Two decimals, so 0.9 becomes "0.90 s". A number too long for the buffer is cut off, not written
// past its end.
std::string Seconds(float time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(time));
    return text;
}

// These words are compared with the type given for a needed parameter as well as printed, so they
// must match the spelling used there.
const char* TypeName(engine::AnimatorParameterType type) {
    switch (type) {
        case engine::AnimatorParameterType::Trigger: return "trigger";
        case engine::AnimatorParameterType::Bool: return "bool";
        case engine::AnimatorParameterType::Int: return "int";
        case engine::AnimatorParameterType::Float: return "float";
    }
    // Reached only by a value outside the enumeration.
    return "parameter";
}

std::string Article(const std::string& type) { return type == "int" ? "an " + type : "a " + type; }

// Component types that register `operation`, by name.
std::vector<std::string> TypesWithOperation(const std::string& operation) {
    std::vector<std::string> types;
    for (const engine::TypeInfo* type : engine::TypeRegistry::All())
        if (type->FindOperation(operation)) types.push_back(type->Name());
    // Sorted, so that the message does not depend on the order in which types were registered.
    std::sort(types.begin(), types.end());
    return types;
}

}  // namespace

void CastClipCheck::Run(const CheckContext& context) {
    // Lives for the whole run, so a controller met on one character is recognised on the next.
    std::set<const engine::AnimatorController*> checked;
    for (const auto& [path, root] : context.content.Prefabs()) {
        // A position of 0 means the path starts with the folder name. A root without a Character
        // component is passed over here.
        if (path.rfind("Characters/", 0) != 0 || !root->GetComponent<Character>()) continue;
        CheckCharacter(context, path, *root, checked);
    }
}

void CastClipCheck::CheckCharacter(const CheckContext& context, const std::string& path, const engine::Node& root,
                                   std::set<const engine::AnimatorController*>& checked) {
    const std::string file = context.content.FileOf(path);
    // Handed to AddNeed with each finding that matters only to this feature, so the report knows
    // whether the feature is in place yet.
    const bool casting = context.names.Landed(kAnimatorFeature);
    // The character plays its casts on the animator of its own node.
    const engine::Animator* animator = root.GetComponent<engine::Animator>();
    if (!animator) {
        context.report.AddNeed(casting, kAnimatorFeature, file, "",
                               "the character has no Animator on its root node: its casts cannot play");
        return;
    }
    // The file and document stay empty until the controller is known to exist; the helpers below
    // read them from the subject.
    Subject subject{path, &root, animator->controller.Get(), "", nullptr};
    if (!subject.controller) {
        const nlohmann::json* document = context.content.Document(path);
        // Without a document, or a place found in it, the finding names just the file.
        std::string where = document ? JsonLocator::PrefabComponent(*document, *animator) : "";
        context.report.AddNeed(casting, kAnimatorFeature, file, where.empty() ? "" : where + "/controller",
                               "the Animator has no controller: the character's casts cannot play");
        return;
    }
    std::string controllerPath = context.content.PathOf(subject.controller);
    // A controller with no path of its own is reported under the character's file. Its document is
    // then null, which makes StatePath return an empty path.
    subject.controllerFile = controllerPath.empty() ? file : context.content.FileOf(controllerPath);
    subject.controllerDocument = controllerPath.empty() ? nullptr : context.content.Document(controllerPath);
    // Has to come before the test for shared controllers: two characters may use one controller
    // but carry different components, so an event received on the first can be lost on the second.
    CheckReceivers(context, subject);
    if (!checked.insert(subject.controller).second) return;  // a controller shared by several characters
    CheckParameters(context, subject);
    CheckCasts(context, subject);
}

void CastClipCheck::CheckParameters(const CheckContext& context, const Subject& subject) {
    const engine::AnimatorController& controller = *subject.controller;
    for (const ParameterNeed& need : context.names.characterParameters) {
        int index = controller.FindParameter(need.name);
        bool landed = context.names.AnyLanded(need.features);
        std::string feature = context.names.Label(need.features);
        // A negative index means there is no parameter of that name. There is no entry to point
        // to, so the finding names the whole list.
        if (index < 0) {
            context.report.AddNeed(landed, feature, subject.controllerFile, "/parameters",
                                   "no " + need.type + " " + Quoted(need.name) + ": the game sets it on the character");
            continue;
        }
        std::string type = TypeName(controller.Parameters()[index].type);
        // Right name but wrong type: if parameter 2, "Idle", is a bool where a trigger is needed,
        // the finding is at /parameters/2.
        if (type != need.type)
            context.report.AddNeed(landed, feature, subject.controllerFile, "/parameters/" + std::to_string(index),
                                   Quoted(need.name) + " is " + Article(type) + ", but the game sets it as " +
                                       Article(need.type));
    }
}

// Returns the targets of transitions that the trigger can fire from the default state or from any
// state, each target once. Other states do not count as starting points, because the animator has
// just been put back to its default.
std::vector<int> CastClipCheck::StatesStartedBy(const engine::AnimatorController& controller, int trigger) {
    // A cast rebinds the animator (back to the default state) and then fires its trigger.
    std::vector<const engine::AnimatorTransition*> candidates;
    for (const engine::AnimatorTransition& transition : controller.AnyStateTransitions()) candidates.push_back(&transition);
    int start = controller.DefaultState();
    // An empty controller or a default index out of range leaves just the any-state transitions.
    if (start >= 0 && start < static_cast<int>(controller.States().size()))
        for (const engine::AnimatorTransition& transition : controller.States()[start].transitions)
            candidates.push_back(&transition);
    std::vector<int> states;
    for (const engine::AnimatorTransition* transition : candidates) {
        // One condition on this trigger is enough. Further conditions on the same transition are
        // not looked at, so the state counts as started even if it also waits for something else.
        bool firedBy = std::any_of(transition->conditions.begin(), transition->conditions.end(),
                                   [&](const engine::AnimatorCondition& condition) {
                                       return condition.parameter == trigger &&
                                              condition.mode == engine::AnimatorConditionMode::TriggerSet;
                                   });
        if (firedBy && std::find(states.begin(), states.end(), transition->target) == states.end())
            states.push_back(transition->target);
    }
    return states;
}

// Gathers the cast states in two ways, by trigger and by name, before checking any, so a state
// found both ways is checked once.
void CastClipCheck::CheckCasts(const CheckContext& context, const Subject& subject) {
    const engine::AnimatorController& controller = *subject.controller;
    // Can be null; the checks that need tuning records are then skipped.
    const UpgradesManager* manager = TuningCheck::Find(context);
    // The first skill entered for a state stays, since emplace does not overwrite. The sorted keys
    // also make the findings follow the order of the states.
    std::map<int, std::string> castStates;  // state -> the skill it casts
    for (const NameNeed& need : context.names.castSkills) {
        bool landed = context.names.AnyLanded(need.features);
        std::string feature = context.names.Label(need.features);
        int trigger = controller.FindParameter(need.name);
        // A parameter of the right name but another type starts no cast, so it is treated like a
        // missing one.
        if (trigger < 0 || controller.Parameters()[trigger].type != engine::AnimatorParameterType::Trigger) {
            context.report.AddNeed(landed, feature, subject.controllerFile, "/parameters",
                                   "no trigger " + Quoted(need.name) + ": the game fires it to cast " +
                                       Quoted(need.name));
            continue;
        }
        std::vector<int> started = StatesStartedBy(controller, trigger);
        if (started.empty())
            context.report.AddNeed(landed, feature, subject.controllerFile, "/parameters/" + std::to_string(trigger),
                                   "the trigger " + Quoted(need.name) +
                                       " starts no state from the default state or from any state");
        for (int state : started) castStates.emplace(state, need.name);
    }
    // States named after a skill are cast clips too, whoever starts them.
    std::set<std::string> skills;
    for (const NameNeed& need : context.names.castSkills) skills.insert(need.name);
    if (manager)
        for (const SkillsDictionary& entry : manager->skillsDatas) skills.insert(entry.name);
    // Catches a state that no trigger reaches as well. States already entered through their
    // trigger keep that skill.
    for (size_t state = 0; state < controller.States().size(); ++state)
        if (skills.count(controller.States()[state].name)) castStates.emplace(state, controller.States()[state].name);
    // Runs after both passes, so the order in which skills were found does not affect the order of
    // the findings.
    for (const auto& [state, skill] : castStates) CheckCastState(context, subject, state, skill, manager);
}

// Follows one cast from start to end: there must be a clip, it must move, its resets must reach
// the skill's top level, and the state must not be left before that reset. Each of the first steps
// returns on failure, as the later ones need its result.
void CastClipCheck::CheckCastState(const CheckContext& context, const Subject& subject, int stateIndex,
                                   const std::string& skill, const UpgradesManager* manager) {
    const engine::AnimatorState& state = subject.controller->States()[stateIndex];
    const std::string stateName = Quoted(state.name);
    const engine::AnimationClip* clip = state.clip.Get();
    if (!clip) {
        context.report.AddError(subject.controllerFile, StatePath(subject, state.name),
                                "state " + stateName + " has no clip: the cast of " + Quoted(skill) + " never resets");
        return;
    }
    // A speed of zero or less is accepted when a parameter also drives the speed, because its
    // value is not known until the game runs.
    if (state.speed <= 0.0f && state.speedParameter < 0) {
        context.report.AddError(subject.controllerFile, StatePath(subject, state.name),
                                "state " + stateName + " plays at speed 0: its clip never reaches " + kReset);
        return;
    }
    ClipSource source = SourceOf(context, subject, state);
    const std::vector<engine::AnimationEvent>& events = clip->Events();
    const engine::AnimationEvent* reaching = nullptr;  // the first reset whose level is the top level or more
    const engine::AnimationEvent* highest = nullptr;
    // The reset must carry at least this level: a skill with three prices has levels 0 to 2, so
    // the top is 2.
    const int top = TuningCheck::TopLevel(manager, skill);
    for (const engine::AnimationEvent& event : events) {
        if (event.operation == kSpeedUp && manager) {
            // Null when the event's argument is not a string, which gets a message of its own
            // below.
            const std::string* named = std::get_if<std::string>(&event.argument);
            bool known = named && std::any_of(manager->skillsDatas.begin(), manager->skillsDatas.end(),
                                              [&](const SkillsDictionary& entry) { return entry.name == *named; });
            if (!known)
                context.report.AddError(source.file, EventPath(source, event),
                                        named ? std::string(kSpeedUp) + " names " + Quoted(*named) +
                                                    ", which has no tuning record"
                                              : std::string(kSpeedUp) + " at " + Seconds(event.time) +
                                                    " has no string skill name argument");
        }
        if (event.operation != kReset) continue;
        const int* level = std::get_if<int>(&event.argument);
        if (!level) {
            context.report.AddError(source.file, EventPath(source, event),
                                    std::string(kReset) + " at " + Seconds(event.time) + " has no int level argument");
            // A reset without a level cannot be ranked, so it counts neither as the highest nor as
            // reaching the top.
            continue;
        }
        // Only events with an int argument get this far, so reading the int of an earlier highest
        // cannot throw. With equal levels the earlier event stays.
        if (!highest || *level > std::get<int>(highest->argument)) highest = &event;
        // Takes the first that is high enough. With levels 0, 1 and 2 and a top of 2 that is the
        // third; with a top of 1 it is the second.
        if (!reaching && *level >= top) reaching = &event;
    }
    const std::string clipOf = "the clip of " + stateName;
    if (!highest) {
        context.report.AddError(source.file, source.path, clipOf + " has no " + kReset +
                                                              " event: the sign buttons stay blocked after " +
                                                              Quoted(skill));
        return;
    }
    // There is at least one event, because a reset was found above. The last entry is taken as the
    // end of the clip's cues, so this relies on the events being in time order.
    const engine::AnimationEvent& last = events.back();
    if (last.operation != kReset)
        context.report.AddError(source.file, EventPath(source, last),
                                clipOf + " ends with " + Quoted(last.operation) + " at " + Seconds(last.time) +
                                    ", after its last " + kReset);
    // Points to the best reset there is, as that is the one whose level falls short.
    if (!reaching) {
        context.report.AddError(source.file, EventPath(source, *highest),
                                "no " + std::string(kReset) + " of " + clipOf + " reaches level " + std::to_string(top) +
                                    ", the top level of " + Quoted(skill) + " (the highest is " +
                                    std::to_string(std::get<int>(highest->argument)) +
                                    "): at that level the sign buttons stay blocked");
        return;
    }
    // A state left before its end fires nothing more: the reset must come before an unconditional exit.
    for (const engine::AnimatorTransition& transition : state.transitions) {
        // Only an exit by time alone is certain to happen. One with conditions depends on
        // parameters, so nothing can be said about it here.
        if (!transition.hasExitTime || !transition.conditions.empty()) continue;
        // The exit time is a share of the clip's length: 0.8 of a clip of 1 s leaves at 0.80 s,
        // too early for a reset at 0.90 s.
        float exitAt = transition.exitTime * clip->Length();
        // The small margin keeps a reset placed exactly on the exit from being reported through
        // float rounding.
        if (reaching->time > exitAt + 1e-4f) {
            context.report.AddError(source.file, EventPath(source, *reaching),
                                    std::string(kReset) + "(" + std::to_string(std::get<int>(reaching->argument)) +
                                        ") at " + Seconds(reaching->time) + " comes after the state " + stateName +
                                        " is left at " + Seconds(exitAt));
            // One early exit is enough to lose the reset, so the state gets a single finding.
            break;
        }
    }
}

// Looks at every state's clip, cast or not, because an event that nothing receives is lost
// wherever it plays.
void CastClipCheck::CheckReceivers(const CheckContext& context, const Subject& subject) {
    // Holds the operations already reported for this character, so a cue used in many clips gives
    // one finding, at its first use.
    std::set<std::string> reported;
    for (const engine::AnimatorState& state : subject.controller->States()) {
        const engine::AnimationClip* clip = state.clip.Get();
        if (!clip) continue;
        ClipSource source = SourceOf(context, subject, state);
        for (const engine::AnimationEvent& event : clip->Events()) {
            bool received = false;
            // Asks the components of the root node only and stops at the first that has the
            // operation.
            for (size_t i = 0; i < subject.root->ComponentCount() && !received; ++i)
                received = subject.root->ComponentAt(i)->HasOperation(event.operation);
            if (received || !reported.insert(event.operation).second) continue;
            std::vector<std::string> types = TypesWithOperation(event.operation);
            // Tells a name that exists nowhere, such as a misspelt one, from an operation that
            // belongs to a type this character lacks.
            if (types.empty()) {
                context.report.AddError(source.file, EventPath(source, event),
                                        "no component type has the operation " + Quoted(event.operation));
                continue;
            }
            std::string owners;
            for (const std::string& type : types) owners += (owners.empty() ? "" : ", ") + type;
            context.report.AddError(source.file, EventPath(source, event),
                                    "no component of " + subject.path + " receives " + Quoted(event.operation) +
                                        " (" + owners + " has it)");
        }
    }
}

// Finds where a clip is written down. A clip with its own file is addressed from the top of that
// file. One written inside the controller is addressed below its state, as in /states/2/clip.
CastClipCheck::ClipSource CastClipCheck::SourceOf(const CheckContext& context, const Subject& subject,
                                                  const engine::AnimatorState& state) {
    std::string clipPath = context.content.PathOf(state.clip.Get());
    if (!clipPath.empty()) return {context.content.FileOf(clipPath), "", context.content.Document(clipPath)};
    ClipSource source{subject.controllerFile, "", nullptr};
    std::string statePath = StatePath(subject, state.name);
    if (!statePath.empty()) {
        source.path = statePath + "/clip";
        // "/states/" is 8 characters long, so what is left of "/states/2" is the index 2. A path
        // that is not empty also means that the controller's document exists, since StatePath
        // needs it.
        const nlohmann::json& entry = (*subject.controllerDocument)["states"][std::stoul(statePath.substr(8))];
        if (entry.contains("clip")) source.json = &entry["clip"];
    }
    return source;
}

std::string CastClipCheck::EventPath(const ClipSource& source, const engine::AnimationEvent& event) {
    std::string inClip = source.json ? JsonLocator::ClipEvent(*source.json, event) : "";
    // An event that cannot be located falls back to the clip's own place, so the finding still
    // names the right clip. Otherwise the two parts join, as in /states/2/clip and /events/0.
    return inClip.empty() ? source.path : source.path + inClip;
}

std::string CastClipCheck::StatePath(const Subject& subject, const std::string& state) {
    // Looked up by the state's name, because the loaded state does not carry its place in the
    // JSON.
    return subject.controllerDocument ? JsonLocator::ControllerState(*subject.controllerDocument, state) : "";
}

}  // namespace kuji::content_check
