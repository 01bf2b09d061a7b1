/*
 * Turns JSON into typed C++ fields and copies those fields between objects, picking the code for a
 * type at compile time. A describe function hands member pointers or accessors to a builder, which
 * wraps them in closures that call FieldCodec's Read and Copy; lists and records recurse into the
 * codecs of their elements and fields. Problems are added to the LoadContext under a path that
 * grows with the nesting, so reading carries on and one load can report several. Component types
 * put their closures in a TypeInfo during static initialisation, through the macro at the end;
 * plain records keep theirs in a RecordBuilder built on first use. Operations are registered the
 * same way, with their loosely typed argument converted before the call.
 */
#pragma once
// Serialised fields: how each field type is read from content and copied by Instantiate.
// Included by the .cpp files that register component types.
#include <cmath>
#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

// The longest list a content field may hold: far past any level's needs, short of memory trouble.
inline constexpr size_t kMaxContentArray = 4096;

std::string DescribeJson(const Json& value);  // "a string \"far\"", "an array", ...
std::string ShortNumber(double value);        // "-5", "2.5", "3.40282e+38"
// The codecs call these as they descend, by key for records and by index for lists, so an error
// names the innermost value at fault.
std::string JoinPath(const std::string& base, const std::string& key);
std::string JoinPath(const std::string& base, size_t index);

// Enums are read by name; registered once per enum type.
class EnumRegistry {
public:
    using Names = std::vector<std::pair<std::string, int>>;
    static void Add(std::type_index type, Names names);
    static const Names* Find(std::type_index type);
};

// Values are narrowed to int here and cast back to E in the codec, so enumerators must fit an int
// whatever the underlying type of E.
template <class E>
void RegisterEnum(std::initializer_list<std::pair<const char*, E>> names) {
    EnumRegistry::Names list;
    for (auto& [name, value] : names) list.emplace_back(name, static_cast<int>(value));
    EnumRegistry::Add(typeid(E), std::move(list));
}

// Plain records (not components) declare `static void Describe(RecordBuilder<R>&)`.
template <class R>
class RecordBuilder;

// Satisfied by a type whose static Describe accepts a builder. That alone selects the record codec
// further down; no separate registration is needed for a record.
template <class R>
concept SerialisedRecord = requires(RecordBuilder<R>& builder) { R::Describe(builder); };

// Left undefined on purpose of the contract: a field type with no specialisation fails to compile
// instead of failing at load. A specialisation supplies static Read, which reports to the context
// and returns nothing, and static Copy, which takes the CloneMap.
template <class T>
struct FieldCodec;

// Lets ConvertOperationArg recognise a Ref parameter, whatever it points to.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// The callers of these two readers add no error of their own on false and leave their field alone,
// so the report has to be made inside. The output may be used only after true.
bool ReadNumber(const Json& json, double& out, LoadContext& context, const std::string& path);
bool ReadFloatArray(const Json& json, float* out, int count, LoadContext& context, const std::string& path,
                    const char* what);
// Reads a reference ({"ref": path} inside the file, {"asset": resource path}, or null).
void ReadObjectReference(const Json& json, LoadContext& context, const std::string& path,
                         std::function<std::string(Object*)> assign,
                         std::function<Object*(Node*)> pickInFile, const char* expected);

template <>
struct FieldCodec<bool> {
    static void Read(const Json& json, bool& out, LoadContext& context, const std::string& path) {
        if (json.is_boolean())
            out = json.get<bool>();
        else
            context.Error(path, "expected true or false, got " + DescribeJson(json));
    }
    // The CloneMap is unused for plain values, but the parameter stays so that lists, records and
    // builders can call every codec's Copy in the same way.
    static void Copy(const bool& from, bool& to, const CloneMap&) { to = from; }
};

// Why `value` cannot be stored in a T ("" when it can): integers must be whole and fit the type,
// floating-point numbers must stay finite.
template <class T>
std::string NumberFitProblem(double value) {
    // Rejects NaN and infinities before the range tests; NaN compares false with everything and
    // would slip through the size test of the floating-point branch.
    if (!std::isfinite(value)) return "expected a finite number";
    if constexpr (std::is_integral_v<T>) {
        if (value != std::floor(value)) return "expected a whole number";
        // The limits as doubles: the upper one of a 64-bit type rounds up, hence `>=`.
        const double low = static_cast<double>(std::numeric_limits<T>::min());
        const double high = static_cast<double>(std::numeric_limits<T>::max());
        // For a 32-bit int the upper test is value >= 2147483648.0, so 2147483647 passes. For a
        // signed 64-bit type high is already 2^63 and adding 1.0 does not change it, so 2^63 is
        // refused; casting it to the type would be undefined.
        if (value < low || value >= high + 1.0)
            return "expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                   std::to_string(std::numeric_limits<T>::max());
    } else {
        if (std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max()))
            return "expected a number of at most " + ShortNumber(std::numeric_limits<T>::max()) + " in size";
    }
    // An empty result means the value fits. ReadNumberAs tests for exactly that, so a new rule
    // must return a non-empty text.
    return {};
}

// Reads a JSON number into T, or reports why it does not fit at `path`.
template <class T>
bool ReadNumberAs(const Json& json, T& out, LoadContext& context, const std::string& path) {
    // Left uninitialised: it is read only once ReadNumber has returned true.
    double value;
    if (!ReadNumber(json, value, context, path)) return false;
    if (std::string problem = NumberFitProblem<T>(value); !problem.empty()) {
        context.Error(path, problem + ", got " + DescribeJson(json));
        return false;
    }
    // Only numbers written as integers take the exact route: 9007199254740993 (2^53 + 1) would
    // come back as 9007199254740992 through the double. A whole number written as 3.0 or 1e3 is
    // stored by the parser as floating point and uses the cast below, giving 3 or 1000.
    if constexpr (std::is_integral_v<T>) {
        if (json.is_number_integer()) {
            out = json.get<T>();  // exact, past what a double holds
            return true;
        }
    }
    out = static_cast<T>(value);
    return true;
}

// Covers integers and floating-point types. bool is arithmetic too but is kept out, because its
// own codec accepts only true and false, not 0 and 1.
template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
struct FieldCodec<T> {
    static void Read(const Json& json, T& out, LoadContext& context, const std::string& path) {
        ReadNumberAs(json, out, context, path);
    }
    static void Copy(const T& from, T& to, const CloneMap&) { to = from; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& json, std::string& out, LoadContext& context, const std::string& path) {
        if (json.is_string())
            out = json.get<std::string>();
        else
            context.Error(path, "expected a string, got " + DescribeJson(json));
    }
    static void Copy(const std::string& from, std::string& to, const CloneMap&) { to = from; }
};

template <int N>
struct VectorCodec {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& json, V& out, LoadContext& context, const std::string& path) {
        // Indexed by N itself, so N must be from 2 to 4; another size needs its own entry here.
        static const char* names[] = {"", "", "an array of 2 numbers", "an array of 3 numbers",
                                      "an array of 4 numbers"};
        // Numbers land in a scratch array first, so a list that fails part-way leaves the vector
        // with its old value.
        float values[N];
        if (ReadFloatArray(json, values, N, context, path, names[N]))
            for (int i = 0; i < N; ++i) out[i] = values[i];
    }
    static void Copy(const V& from, V& to, const CloneMap&) { to = from; }
};
template <>
struct FieldCodec<Vec2> : VectorCodec<2> {};
template <>
struct FieldCodec<Vec3> : VectorCodec<3> {};
template <>
struct FieldCodec<Vec4> : VectorCodec<4> {};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static void Read(const Json& json, Quat& out, LoadContext& context, const std::string& path) {
        float values[3];
        if (ReadFloatArray(json, values, 3, context, path, "an array of 3 angles"))
            out = math::Euler(values[0], values[1], values[2]);
    }
    static void Copy(const Quat& from, Quat& to, const CloneMap&) { to = from; }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& json, Color& out, LoadContext& context, const std::string& path);
    static void Copy(const Color& from, Color& to, const CloneMap&) { to = from; }
};

// Names registered with RegisterEnum, or plain numbers.
bool ReadEnumValue(std::type_index type, const Json& json, int& out, LoadContext& context,
                   const std::string& path);

template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static void Read(const Json& json, E& out, LoadContext& context, const std::string& path) {
        // Set only when ReadEnumValue succeeds; on failure the enum keeps the value it had.
        int value;
        if (ReadEnumValue(typeid(E), json, value, context, path)) out = static_cast<E>(value);
    }
    static void Copy(const E& from, E& to, const CloneMap&) { to = from; }
};

// References may be resolved after Read has returned, once their target exists. The codec
// therefore passes two callbacks: one to store the object found, one to pick the right object from
// a node.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& json, Ref<T>& out, LoadContext& context, const std::string& path) {
        // The callback keeps this address, not a copy, so the Ref must stay where it is until the
        // reference has been resolved. Moving or destroying its owner before then would leave the
        // callback writing to dead memory.
        Ref<T>* target = &out;
        ReadObjectReference(
            json, context, path,
            [target](Object* object) -> std::string {
                // A null object clears the field and counts as success; the empty string returned
                // means no problem.
                if (!object) {
                    *target = nullptr;
                    return {};
                }
                T* typed = dynamic_cast<T*>(object);
                // The Ref is left unchanged when the type does not match, and the text goes back
                // to the caller as the reason.
                if (!typed) return "the object found is not of the expected type";
                *target = typed;
                return {};
            },
            [](Node* node) -> Object* {
                // A path in the file leads to a node. A field that refers to a node takes it
                // directly, one that refers to a component takes that component from the node, and
                // for other types there is nothing to pick.
                if constexpr (std::is_base_of_v<Node, T>)
                    return node;
                else if constexpr (std::is_base_of_v<Component, T>)
                    return node->GetComponent<T>();
                else
                    return nullptr;
            },
            std::is_base_of_v<Component, T> ? "a reference to a component" : "a reference");
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) {
        // An empty reference stays empty without asking the map. Otherwise the copy refers to
        // whatever Remap returns for the original, and becomes null if that is not a T.
        T* original = from.Get();
        to = original ? static_cast<T*>(dynamic_cast<T*>(map.Remap(original))) : nullptr;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& json, std::vector<T>& out, LoadContext& context, const std::string& path) {
        // Both refusals come before the list is touched, so a value that is not an array, or is
        // too long, leaves the defaults in place. A list of 4096 elements is accepted and one of
        // 4097 is not.
        if (!json.is_array()) {
            context.Error(path, "expected an array, got " + DescribeJson(json));
            return;
        }
        if (json.size() > kMaxContentArray) {
            context.Error(path, "expected at most " + std::to_string(kMaxContentArray) + " elements, got " +
                                    std::to_string(json.size()));
            return;
        }
        // Clearing first makes resize create fresh elements, so old defaults never show through.
        // With a default of [1, 2], reading [5, "x"] into a list of ints gives [5, 0] and one
        // error at index 1.
        out.clear();
        out.resize(json.size());  // no resize after this: deferred references point into the elements
        for (size_t i = 0; i < json.size(); ++i) FieldCodec<T>::Read(json[i], out[i], context, JoinPath(path, i));
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const CloneMap& map) {
        // Elements are rebuilt one by one through their codec, not assigned as a whole, so that
        // references inside the list go through the CloneMap.
        to.clear();
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldCodec<T>::Copy(from[i], to[i], map);
    }
};

// The range a field with a meaning may take (speeds, durations, costs, counts), stated where the
// field is registered; a value outside it is an error and the field keeps its default.
struct FieldBounds {
    // Infinite by default, so a field can be limited on one side only. Both ends are inclusive.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

std::string BoundsText(const FieldBounds& bounds);

// Whether every number of `value` lies within `bounds`; the first that does not is reported at its path.
template <class M>
bool WithinBounds(const M& value, const FieldBounds& bounds, LoadContext& context, const std::string& path) {
    if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
        const double number = static_cast<double>(value);
        // Written as a test for being inside, so NaN fails both comparisons and is reported.
        if (number >= bounds.min && number <= bounds.max) return true;
        context.Error(path, "expected a number " + BoundsText(bounds) + ", got " + ShortNumber(number));
        return false;
    } else if constexpr (requires { value.size(); value[0]; typename M::value_type; }) {
        // Stops at the first bad element, so a list with several of them yields one error. An
        // empty list passes.
        for (size_t i = 0; i < value.size(); ++i)
            if (!WithinBounds(value[i], bounds, context, JoinPath(path, i))) return false;
        return true;
    } else {
        // Depends on M so that it fires only when this branch is instantiated, that is when bounds
        // are given to a bool, a reference or another type without a range.
        static_assert(sizeof(M) == 0, "bounds apply to numbers and lists of numbers");
    }
}

// Reads a field, then holds it to its bounds: out of them, the field is left as it was.
template <class M>
void ReadBounded(const Json& json, M& out, const FieldBounds& bounds, LoadContext& context, const std::string& path) {
    // Work happens on a copy, so neither a failed read nor a value out of range reaches the field:
    // with a default of 5 and bounds 0 to 10, reading 12 reports an error and leaves 5. For a
    // list, one bad element keeps the whole old list, unlike the unbounded codec.
    M read = out;
    // A codec's Read returns nothing, so a growing error count is the only sign that it failed. A
    // codec must therefore add an error whenever it rejects its input.
    const size_t errorsBefore = context.errors.size();
    FieldCodec<M>::Read(json, read, context, path);
    if (context.errors.size() == errorsBefore && WithinBounds(read, bounds, context, path)) out = std::move(read);
}

template <class R>
class RecordBuilder {
public:
    // One field of the record with the member pointer hidden in its closures, so fields of
    // different types fit in one list.
    struct Entry {
        std::string name;
        std::function<void(R&, const Json&, LoadContext&, const std::string&)> read;
        std::function<void(const R&, R&, const CloneMap&)> copy;
    };

    template <class M>
    RecordBuilder& Field(const char* name, M R::*member) {
        fields.push_back({name,
                          [member](R& record, const Json& json, LoadContext& context, const std::string& path) {
                              FieldCodec<M>::Read(json, record.*member, context, path);
                          },
                          [member](const R& from, R& to, const CloneMap& map) {
                              FieldCodec<M>::Copy(from.*member, to.*member, map);
                          }});
        return *this;
    }

    template <class M>
    RecordBuilder& Field(const char* name, M R::*member, FieldBounds bounds) {
        // The plain overload adds the entry with its name and copy; only the reader of that last
        // entry is then replaced. Copies are not checked against the bounds.
        Field(name, member);
        fields.back().read = [member, bounds](R& record, const Json& json, LoadContext& context,
                                              const std::string& path) {
            ReadBounded(json, record.*member, bounds, context, path);
        };
        return *this;
    }

    // A rule across fields, checked once the record is read: returns the field at fault and why.
    using Check = std::function<void(const R&, LoadContext&, const std::string& path)>;
    // Checks run in the order they were added, and each one reports by adding errors to the
    // context.
    RecordBuilder& Validate(Check check) {
        checks.push_back(std::move(check));
        return *this;
    }

    std::vector<Entry> fields;
    std::vector<Check> checks;
};

template <SerialisedRecord R>
struct FieldCodec<R> {
    static const RecordBuilder<R>& Description() {
        // Built once per record type, on first use, and shared by later reads and copies, so
        // Describe must not depend on a particular record.
        static const RecordBuilder<R> builder = [] {
            RecordBuilder<R> b;
            R::Describe(b);
            return b;
        }();
        return builder;
    }
    static void Read(const Json& json, R& out, LoadContext& context, const std::string& path) {
        if (!json.is_object()) {
            context.Error(path, "expected an object, got " + DescribeJson(json));
            return;
        }
        // Driven by the keys in the content: a registered field that is absent keeps its current
        // value without an error, while a key that matches no field is reported, which catches
        // misspellings.
        for (auto it = json.begin(); it != json.end(); ++it) {
            bool known = false;
            for (const auto& field : Description().fields) {
                if (field.name != it.key()) continue;
                field.read(out, it.value(), context, JoinPath(path, it.key()));
                known = true;
                // The first match wins, so a second field registered under the same name would
                // never be read, though it would still be copied.
                break;
            }
            if (!known) context.Error(JoinPath(path, it.key()), "unknown field");
        }
        // Runs even when some fields failed to read, so a check may see defaults mixed with loaded
        // values.
        for (const auto& check : Description().checks) check(out, context, path);
    }
    static void Copy(const R& from, R& to, const CloneMap& map) {
        for (const auto& field : Description().fields) field.copy(from, to, map);
    }
};

// Converts an operation's optional argument to the parameter type of the operation.
// Returns by value: an operation taking `const std::string&` gets a temporary that lives through the call.
template <class A>
std::remove_cvref_t<A> ConvertOperationArg(const OperationArg& arg) {
    using P = std::remove_cvref_t<A>;
    // bool is tested before the general arithmetic branch, so any non-zero number becomes true:
    // 0.5f gives true here, where a cast by way of int would give false. An argument that is not a
    // number gives false.
    if constexpr (std::is_same_v<P, bool>) {
        if (auto* i = std::get_if<int>(&arg)) return *i != 0;
        if (auto* f = std::get_if<float>(&arg)) return *f != 0.0f;
        return false;
    } else if constexpr (std::is_arithmetic_v<P>) {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<P>(*i);
        if (auto* f = std::get_if<float>(&arg)) {
            // A float past what P holds has no defined conversion: it reads as the nearest limit.
            if constexpr (std::is_integral_v<P>) {
                if (std::isnan(*f)) return P{};
                // The limits are compared as floats. The largest int rounds up to 2147483648.0f,
                // so `>=` on the upper side catches each float the cast could not hold: 3e9f gives
                // 2147483647. For an unsigned type, -5.0f gives 0. Values in between lose their
                // fraction, 2.9f giving 2.
                if (*f <= static_cast<float>(std::numeric_limits<P>::min())) return std::numeric_limits<P>::min();
                if (*f >= static_cast<float>(std::numeric_limits<P>::max())) return std::numeric_limits<P>::max();
            }
            return static_cast<P>(*f);
        }
        // A missing or non-numeric argument becomes zero and is not reported; the operation still
        // runs.
        return P{};
    } else if constexpr (std::is_same_v<P, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return {};
    } else if constexpr (std::is_same_v<P, OperationArg>) {
        return arg;
    } else if constexpr (std::is_pointer_v<P>) {
        // An object of another type comes through as null, just like an empty reference, so
        // operations that take a pointer or a Ref must be ready for null.
        if (auto* r = std::get_if<Ref<Object>>(&arg)) return dynamic_cast<P>(r->Get());
        return nullptr;
    } else if constexpr (IsRef<P>::value) {
        if (auto* r = std::get_if<Ref<Object>>(&arg))
            return P(dynamic_cast<decltype(std::declval<P>().Get())>(r->Get()));
        return P{};
    } else {
        // Reached only by parameter types with no branch above, which stops the build at the
        // Operation call that registers them.
        static_assert(sizeof(P) == 0, "unsupported operation argument type");
    }
}

// Collects the description of component type T into its TypeInfo. The closures it stores cast
// Component to T without a check, so they may be run only on components that really are a T.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.SetBase(typeid(B));
        return *this;
    }

    // C is deduced apart from T because a pointer to an inherited member has the base class in its
    // type; the assertion then makes sure that T really has that member.
    template <class M, class C>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.AddField({name,
                        [member](Component& component, const Json& json, LoadContext& context,
                                 const std::string& path) {
                            FieldCodec<M>::Read(json, static_cast<T&>(component).*member, context, path);
                        },
                        [member](const Component& from, Component& to, const CloneMap& map) {
                            FieldCodec<M>::Copy(static_cast<const T&>(from).*member,
                                                static_cast<T&>(to).*member, map);
                        },
                        ValueKindOf<M>(), ValueWriter(member)});
        return *this;
    }

    template <class M, class C>
    TypeBuilder& Field(const char* name, M C::*member, FieldBounds bounds) {
        static_assert(std::is_base_of_v<C, T>);
        info_.AddField({name,
                        [member, bounds](Component& component, const Json& json, LoadContext& context,
                                         const std::string& path) {
                            ReadBounded(json, static_cast<T&>(component).*member, bounds, context, path);
                        },
                        [member](const Component& from, Component& to, const CloneMap& map) {
                            FieldCodec<M>::Copy(static_cast<const T&>(from).*member,
                                                static_cast<T&>(to).*member, map);
                        },
                        FieldValueKind::Other, {}});
        return *this;
    }

    // A field read and written through the component's accessors, so that content, copies and
    // animation tracks go through its setter (and the component hears of the change).
    template <class C, class G, class S>
    TypeBuilder& Field(const char* name, G (C::*getter)() const, void (C::*setter)(S)) {
        // The getter may return a reference and the setter may take another form of the type, such
        // as const std::string& and std::string. M is the plain value type that passes between
        // them.
        static_assert(std::is_base_of_v<C, T>);
        using M = std::decay_t<G>;
        info_.AddField({name,
                        [getter, setter](Component& component, const Json& json, LoadContext& context,
                                         const std::string& path) {
                            T& self = static_cast<T&>(component);
                            // Starts from the current value, so when the read fails the setter is
                            // still called, but with what the getter returned.
                            M value = (self.*getter)();
                            FieldCodec<M>::Read(json, value, context, path);
                            (self.*setter)(std::move(value));
                        },
                        [getter, setter](const Component& from, Component& to, const CloneMap& map) {
                            T& self = static_cast<T&>(to);
                            M value = (self.*getter)();
                            FieldCodec<M>::Copy((static_cast<const T&>(from).*getter)(), value, map);
                            (self.*setter)(std::move(value));
                        },
                        ValueKindOf<M>(), SetterWriter<M>(setter)});
        return *this;
    }

    template <class C, class R>
    TypeBuilder& Operation(const char* name, R (C::*method)()) {
        // The argument is ignored, and so is the method's return value.
        info_.AddOperation({name, [method](Component& component, const OperationArg&) {
                                (static_cast<T&>(component).*method)();
                            }});
        return *this;
    }

    template <class C, class R, class A>
    TypeBuilder& Operation(const char* name, R (C::*method)(A)) {
        info_.AddOperation({name, [method](Component& component, const OperationArg& arg) {
                                (static_cast<T&>(component).*method)(ConvertOperationArg<A>(arg));
                            }});
        return *this;
    }

    // Any callable taking (T&, const OperationArg&).
    template <class F>
    TypeBuilder& OperationFn(const char* name, F function) {
        info_.AddOperation({name, [function](Component& component, const OperationArg& arg) {
                                // The closure is not mutable, so the stored callable is const
                                // here; a lambda declared mutable does not compile.
                                function(static_cast<T&>(component), arg);
                            }});
        return *this;
    }

private:
    // Must agree with ValueWriter and SetterWriter: Float goes with a writer that reads one float,
    // Vector3 three and Color four. Whoever calls a writer has to supply at least that many
    // values.
    template <class M>
    static constexpr FieldValueKind ValueKindOf() {
        if constexpr (std::is_same_v<M, float>) return FieldValueKind::Float;
        if constexpr (std::is_same_v<M, Color>) return FieldValueKind::Color;
        if constexpr (std::is_same_v<M, Vec3>) return FieldValueKind::Vector3;
        return FieldValueKind::Other;
    }

    // Lets animation tracks write the numeric fields.
    template <class M, class C>
    static std::function<void(Component&, const float*)> ValueWriter(M C::*member) {
        if constexpr (std::is_same_v<M, float>)
            return [member](Component& c, const float* v) { static_cast<T&>(c).*member = v[0]; };
        else if constexpr (std::is_same_v<M, Color>)
            return [member](Component& c, const float* v) { static_cast<T&>(c).*member = Color{v[0], v[1], v[2], v[3]}; };
        else if constexpr (std::is_same_v<M, Vec3>)
            return [member](Component& c, const float* v) { static_cast<T&>(c).*member = Vec3{v[0], v[1], v[2]}; };
        else
            return {};
    }

    // M is named by the caller because it cannot be deduced from the setter, whose parameter S may
    // be a const reference.
    template <class M, class C, class S>
    static std::function<void(Component&, const float*)> SetterWriter(void (C::*setter)(S)) {
        if constexpr (std::is_same_v<M, float>)
            return [setter](Component& c, const float* v) { (static_cast<T&>(c).*setter)(v[0]); };
        else if constexpr (std::is_same_v<M, Color>)
            return [setter](Component& c, const float* v) {
                (static_cast<T&>(c).*setter)(Color{v[0], v[1], v[2], v[3]});
            };
        else if constexpr (std::is_same_v<M, Vec3>)
            return [setter](Component& c, const float* v) {
                (static_cast<T&>(c).*setter)(Vec3{v[0], v[1], v[2]});
            };
        else
            return {};
    }

    // Not owned; the builder is only a temporary front for the TypeInfo that the registry handed
    // out.
    TypeInfo& info_;
};

template <class T>
TypeInfo& RegisterComponentType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    TypeInfo& info = TypeRegistry::Add(name, typeid(T));
    // An abstract type, or one without a default constructor, is registered without a factory, so
    // it can serve as a base for others. The test is made at compile time because new T() would
    // not compile for such types.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.SetFactory([] { return std::unique_ptr<Component>(new T()); });
    TypeBuilder<T> builder(info);
    // With a null describe function the type is registered with no fields or operations.
    if (describe) describe(builder);
    return info;
}

}  // namespace engine

// Registers a component type from its .cpp file, inside the type's namespace:
//   KUJI_REGISTER_COMPONENT(Enemy) { type.Base<VDBehaviour>().Field("killRange", &Enemy::killRange); }
#define KUJI_REGISTER_COMPONENT(T)                                                             \
    static void KujiDescribe_##T(::engine::TypeBuilder<T>& type);                              \
    [[maybe_unused]] static const bool kujiRegistered_##T =                                    \
        (::engine::RegisterComponentType<T>(#T, &KujiDescribe_##T), true);                     \
    static void KujiDescribe_##T([[maybe_unused]] ::engine::TypeBuilder<T>& type)
