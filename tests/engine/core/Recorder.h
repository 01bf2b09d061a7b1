/*
 * Lets tests check which script calls ran and in what order. Each override of the script appends a
 * line to one journal shared by the whole process, and tests drain it and may filter the result by
 * call. Because the journal outlives a test, it has to be drained before the part being checked.
 */
#pragma once
// A script that writes every life-cycle call it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Script.h"

namespace test {

struct Journal {
    std::vector<std::string> calls;
    // Lines have the form label.call, such as o.Ping; the filter at the end relies on that dot.
    void Add(const std::string& who, const char* what) { calls.push_back(who + "." + what); }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};

inline Journal& TheJournal() {
    static Journal journal;
    return journal;
}

class Recorder : public engine::Script {
public:
    std::string label = "r";
    engine::Ref<engine::Node> target;        // serialised
    engine::Ref<Recorder> partner;           // serialised
    int count = 0;                           // serialised
    int notSerialised = 0;

    void Awake() override { TheJournal().Add(label, "Awake"); }
    void OnEnable() override { TheJournal().Add(label, "OnEnable"); }
    void Start() override { TheJournal().Add(label, "Start"); }
    void Update() override {
        TheJournal().Add(label, "Update");
        // Runs after the journal line, so whatever the hook logs comes after this Update.
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { TheJournal().Add(label, "LateUpdate"); }
    void OnDisable() override { TheJournal().Add(label, "OnDisable"); }
    void OnDestroy() override { TheJournal().Add(label, "OnDestroy"); }
    void OnApplicationQuit() override { TheJournal().Add(label, "OnApplicationQuit"); }
    void Ping() { TheJournal().Add(label, "Ping"); }
    void PingWith(int value) { TheJournal().Add(label, ("PingWith" + std::to_string(value)).c_str()); }
    void Say(const std::string& word) { TheJournal().Add(label, ("Say:" + word).c_str()); }

    std::function<void(Recorder&)> onUpdate;
};

// Attaches a recorder whose label is set before its creation step runs.
inline Recorder* AddRecorder(engine::Node* node, const std::string& label) {
    auto recorder = std::make_unique<Recorder>();
    recorder->label = label;
    return static_cast<Recorder*>(node->AddComponent(std::move(recorder)));
}

// Filters a journal to the calls of one kind, e.g. only "Update".
inline std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& what) {
    std::vector<std::string> out;
    // The dot check keeps longer names out: for Update, o.Update passes, but o.LateUpdate has an e
    // before the suffix. The size test comes first so that the index cannot fall below zero.
    for (auto& c : calls)
        if (c.size() > what.size() && c.compare(c.size() - what.size(), what.size(), what) == 0 &&
            c[c.size() - what.size() - 1] == '.')
            out.push_back(c);
    return out;
}

}  // namespace test
