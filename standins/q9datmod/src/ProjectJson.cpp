#include "ProjectJson.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "Hex.h"
#include "standinkit/Text.h"

namespace q9 {

namespace {

// DumpProject writes both values, and LoadProject refuses a document that states others. A
// document that leaves out either key is accepted.
const char kFormatName[] = "q9datmod-project";
const int kFormatVersion = 1;

// An empty place stands for the root of the document, so Fail("", "x") throws "/: x" while
// Fail("/version", "x") throws "/version: x".
[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw FormatError((where.empty() ? std::string("/") : where) + ": " + what);
}

// A document's texts are UTF-8; the engine holds them in the code page.
Json Parse(const std::string& text)
{
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw FormatError(std::string("not JSON: ") + e.what());
    }
    std::string where;
    const auto toAnsi = [](const std::string& utf8, std::string& ansi) { return standinkit::AnsiFromUtf8(utf8, ansi); };
    if (!standinkit::ConvertTexts(doc, toAnsi, where))
        Fail(where, "the text holds a character that the ANSI code page lacks");
    return doc;
}

// The result points into the node and is good only as long as the document lives unchanged. A key
// whose value is null gives a pointer to that null, not nullptr; ApplyLinks relies on the
// difference to tell "clear this" from "not mentioned".
const Json* Member(const Json& node, const char* key)
{
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

// Strict on purpose of the format: a number or null is an error here and is not turned into text.
std::string String(const Json& value, const std::string& where)
{
    if (!value.is_string())
        Fail(where, "a text is expected");
    return value.get<std::string>();
}

// Both bounds are inclusive. A number written with a fraction or exponent, such as 1.0, counts as
// floating point in the library and is refused.
long long Integer(const Json& value, const std::string& where, long long min, long long max)
{
    if (!value.is_number_integer())
        Fail(where, "an integer is expected");
    const long long n = value.is_number_unsigned() ? static_cast<long long>(value.get<unsigned long long>())
                                                   : value.get<long long>();
    // An unsigned number above the signed maximum turns negative in the cast: 18446744073709551615
    // becomes -1, which would pass a range of -32768 to 32767. The last test looks at the unsigned
    // value again to catch this.
    if (n < min || n > max || (value.is_number_unsigned() && value.get<unsigned long long>() > 0x7FFFFFFFFFFFFFFFull))
        Fail(where, "the number " + value.dump() + " is out of range " + std::to_string(min) + " to " +
                        std::to_string(max));
    return n;
}

// A non-negative number is taken as the id itself, a text goes through ParseIdText, and negative
// numbers, fractions and other values fail. The number 0 is accepted and means the same to
// CreateNode as a missing id.
Id ParseId(const Json& value, const std::string& where)
{
    if (value.is_number_unsigned())
        return value.get<unsigned long long>();
    Id id = 0;
    if (!value.is_string() || !ParseIdText(value.get<std::string>(), id))
        Fail(where, "an object id is a number or a text like \"0001:000a:1:0000005\"");
    return id;
}

Time ParseTime(const Json& value, const std::string& where)
{
    Time t;
    if (!ParseTimeText(String(value, where), t))
        Fail(where, "a time is a text like \"2024-01-01T12:00:00.000\" from 1984 on");
    return t;
}

std::vector<unsigned char> ParseHex(const Json& value, const std::string& where)
{
    std::vector<unsigned char> bytes;
    if (!FromHex(String(value, where), bytes))
        Fail(where, "bytes are written as an even number of hexadecimal digits");
    return bytes;
}

// An unknown code comes out as its decimal number, so an error message has something to show for
// it.
std::string KindText(std::uint32_t kind)
{
    const KindInfo* info = FindKind(kind);
    return info ? info->jsonName : std::to_string(kind);
}

// The keys an object of a kind may carry besides its record fields.
bool KeyAllowed(std::uint32_t kind, const std::string& key)
{
    // These keys pass for every kind, even where a later step refuses them: ApplyRecord rejects
    // "record" for a kind without one, and Patch rejects "children". Both can then give a more
    // exact message than "is no key".
    static const std::set<std::string> common{"id",   "kind",      "name", "comment", "timeStamp", "plantPath",
                                              "udas", "blob",      "record", "children"};
    if (common.count(key))
        return true;
    if (key == "sources")
        return IsVariableKind(kind) || kind == IEC_OBJ_PROCESSING_GROUP;
    if (key == "runSeq")
        return IsRunSeqParentKind(kind);
    if (key == "runSeqPtr" || key == "aliases")
        return kind == IEC_OBJ_VEK;
    if (key == "type")
        return IsBlockKind(kind);
    if (key == "varType")
        return IsBlockVarKind(kind);
    if (key == "chart")
        return kind == IEC_OBJ_PROCESSING_GROUP;
    if (key == "altered" || key == "structureAltered")
        return kind == IEC_OBJ_RESOURCE;
    if (key == "path" || key == "file")
        return kind == kKindProject;
    // What is left must be a named field of the kind's record, so a field added to the kind table
    // becomes a valid key without a change here. "numberInVars" gets through this way too.
    const KindInfo* info = FindKind(kind);
    return info && key != "name" && FindField(*info, key);
}

// Reads, applies and resolves the keys of object specs.
class Loader
{
public:
    explicit Loader(Engine& engine) : m_engine(engine) {}

    // Creates an object and, recursively, its children. The keys are checked before the engine is
    // asked for anything. Only what concerns the object alone is applied here; the caller must run
    // Finish afterwards to resolve types and links, and must keep the JSON document alive until
    // then.
    Object& CreateNode(Object& parent, const Json& node, const std::string& where)
    {
        if (!node.is_object())
            Fail(where, "an object spec is a JSON object");
        const Json* kindValue = Member(node, "kind");
        if (!kindValue)
            Fail(where, "the object has no \"kind\"");
        const std::string kindName = String(*kindValue, where + "/kind");
        const KindInfo* kind = FindKind(kindName);
        // The project is there as soon as the engine is, so a spec cannot create another one.
        if (!kind || kind->code == kKindProject)
            Fail(where + "/kind", "\"" + kindName + "\" is no kind of object");
        CheckKeys(kind->code, node, where);
        const Json* nameValue = Member(node, "name");
        if (!nameValue)
            Fail(where, "the object has no \"name\"");
        const std::string name = String(*nameValue, where + "/name");
        const Json* idValue = Member(node, "id");
        // An id of 0 tells Create that the spec names none.
        const Id id = idValue ? ParseId(*idValue, where + "/id") : 0;
        Object* object = nullptr;
        Guard(where, [&] { object = &m_engine.Create(parent, kind->code, name, id); });
        ApplyLocal(*object, node, where);
        // Queued before the recursion into the children, so a parent stands in front of its
        // children in m_pending. ApplyTypes needs this order: a variable's "varType" is looked up
        // in the type its block has received by then.
        m_pending.push_back(Pending{object->id, &node, where});
        if (const Json* children = Member(node, "children")) {
            if (!children->is_array())
                Fail(where + "/children", "children are a JSON array");
            // Children are created in array order, each with its index in the error place, for
            // example "/project/children/0/children/2".
            for (std::size_t i = 0; i < children->size(); ++i)
                CreateNode(*object, (*children)[i], where + "/children/" + std::to_string(i));
        }
        return *object;
    }

    // Resolves the references of every created object: types first, links after them.
    void Finish()
    {
        // Two full rounds instead of one: every object has its type before the first link of any
        // object is made. By now the whole tree exists, so a path may name an object that stands
        // later in the document.
        for (const Pending& p : m_pending)
            ApplyTypes(m_engine.Get(p.id), *p.node, p.where);
        for (const Pending& p : m_pending)
            ApplyLinks(m_engine.Get(p.id), *p.node, p.where);
        m_pending.clear();
    }

    // Changes an existing object. The keys, kind, id and children are checked before the first
    // change. "kind" and "id" may be present if they repeat the object's own values. References
    // are resolved at once rather than queued, since a patch creates nothing they would have to
    // wait for.
    void Patch(Object& object, const Json& node, const std::string& where)
    {
        if (!node.is_object())
            Fail(where, "a patch is a JSON object");
        CheckKeys(object.kind, node, where);
        if (const Json* kind = Member(node, "kind"))
            if (String(*kind, where + "/kind") != KindText(object.kind))
                Fail(where + "/kind", "the kind of an object cannot change");
        if (const Json* id = Member(node, "id"))
            if (ParseId(*id, where + "/id") != object.id)
                Fail(where + "/id", "the id of an object cannot change");
        // Refused even when the array is empty; new children go through CreateFromSpec.
        if (Member(node, "children"))
            Fail(where + "/children", "a patch creates no children");
        if (const Json* name = Member(node, "name")) {
            const std::string text = String(*name, where + "/name");
            Guard(where + "/name", [&] { m_engine.Rename(object, text); });
        }
        if (object.kind == kKindProject)
            ApplyProject(node, where);
        // ApplyLocal only adds or overwrites aliases, so without clearing them first the ones the
        // patch leaves out would survive. A patch without the key keeps them all.
        if (Member(node, "aliases"))
            object.aliases.clear();
        if (Member(node, "udas")) {
            // The patch's attributes replace the object's.
            std::vector<std::string> keys;
            // The keys are collected before anything is removed, so the removal does not run while
            // the attribute order is being walked.
            for (Id udaId : object.udas.Order().Ids())
                keys.push_back(object.udas.At(udaId).key);
            for (const std::string& key : keys)
                m_engine.RemoveUda(object, key);
        }
        ApplyLocal(object, node, where);
        ApplyTypes(object, node, where);
        ApplyLinks(object, node, where);
        // A patch that brings its own time stamp keeps it, as ApplyLocal has already set it.
        // Otherwise the object is touched, as a structural change if connections or the run
        // sequence were given: {"comment": "x"} passes false, {"sources": []} passes true.
        if (!Member(node, "timeStamp")) {
            const bool structural = Member(node, "sources") || Member(node, "runSeq");
            m_engine.Touch(object, structural);
        }
    }

    // Path and file name are kept in the engine, not in the project object, which is why
    // ApplyLocal does not handle them. A length of 259 passes and 260 fails; a missing key leaves
    // the old value.
    void ApplyProject(const Json& node, const std::string& where)
    {
        if (const Json* path = Member(node, "path")) {
            const std::string text = String(*path, where + "/path");
            if (text.size() > kProjectPathMax)
                Fail(where + "/path", "a project path has at most 259 characters");
            m_engine.projectPath = text;
        }
        if (const Json* file = Member(node, "file")) {
            const std::string text = String(*file, where + "/file");
            if (text.size() > kProjectPathMax)
                Fail(where + "/file", "a project file name has at most 259 characters");
            m_engine.projectFile = text;
        }
    }

    // Applies the keys that need no other object, for new objects, the project and patches alike.
    // Missing keys change nothing, so the same code serves for a first setting and for a partial
    // update.
    void ApplyLocal(Object& object, const Json& node, const std::string& where)
    {
        if (const Json* comment = Member(node, "comment")) {
            const std::string text = String(*comment, where + "/comment");
            Guard(where + "/comment", [&] { m_engine.SetComment(object, text); });
        }
        if (const Json* plant = Member(node, "plantPath"))
            object.plantPath = String(*plant, where + "/plantPath");
        if (const Json* udas = Member(node, "udas")) {
            if (!udas->is_object())
                Fail(where + "/udas", "user-defined attributes are a JSON object of texts");
            // Attributes are set one by one and others already present stay; Patch removes the old
            // ones beforehand to get a replacement.
            for (auto it = udas->begin(); it != udas->end(); ++it) {
                const std::string value = String(it.value(), where + "/udas/" + it.key());
                Guard(where + "/udas/" + it.key(), [&] { m_engine.SetUda(object, it.key(), value); });
            }
        }
        if (const Json* aliases = Member(node, "aliases")) {
            if (!aliases->is_object())
                Fail(where + "/aliases", "aliases are a JSON object of symbol paths");
            for (auto it = aliases->begin(); it != aliases->end(); ++it) {
                const std::string at = where + "/aliases/" + it.key();
                const std::string path = String(it.value(), at);
                if (path.empty())
                    Fail(at, "an alias stands for a symbol path");
                Guard(at, [&] { m_engine.SetAlias(object, it.key(), path); });
            }
        }
        if (const Json* blob = Member(node, "blob"))
            object.blob = ParseHex(*blob, where + "/blob");
        ApplyRecord(object, node, where);
        // The stamps are set after everything else, so the values from the document stand,
        // whatever the engine calls above did to them.
        if (const Json* stamp = Member(node, "timeStamp"))
            object.timeStamp = ParseTime(*stamp, where + "/timeStamp");
        if (const Json* altered = Member(node, "altered"))
            object.altered = ParseTime(*altered, where + "/altered");
        if (const Json* altered = Member(node, "structureAltered"))
            object.structureAltered = ParseTime(*altered, where + "/structureAltered");
    }

    // Builds the new record in place from up to three sources, each overriding the one before: the
    // current bytes, the raw "record" hex, and the named fields. The finished bytes then go to the
    // engine in one StoreRecord call.
    void ApplyRecord(Object& object, const Json& node, const std::string& where)
    {
        const KindInfo& kind = *FindKind(object.kind);
        if (kind.recordSize == 0) {
            if (Member(node, "record"))
                Fail(where + "/record", "a " + KindText(object.kind) + " has no record");
            return;
        }
        bool changed = false;
        // Needed twice below: to bring back the input count the raw hex may have overwritten, and
        // to restore the object before StoreRecord.
        std::vector<unsigned char> saved = object.record;
        if (const Json* hex = Member(node, "record")) {
            std::vector<unsigned char> bytes = ParseHex(*hex, where + "/record");
            if (bytes.size() > kind.recordSize)
                Fail(where + "/record", "the record of a " + KindText(object.kind) + " has " +
                                            std::to_string(kind.recordSize) + " bytes");
            // Short hex is filled up with zeros, the counterpart of DumpFields cutting trailing
            // zeros. With a record size of 8, "0102" becomes 01 02 and six zero bytes. Hex longer
            // than the record has been refused above.
            bytes.resize(kind.recordSize, 0);
            object.record = bytes;
            changed = true;
        }
        // Fields the engine keeps itself: the name, and the input count of a block.
        for (const FieldInfo& field : kind.fields) {
            // The object's name wins over whatever name the raw hex carries, so record and object
            // agree.
            if (std::strcmp(field.name, "name") == 0) {
                m_engine.SetFieldText(object, field, object.name);
            } else if (std::strcmp(field.name, "numberInVars") == 0) {
                // The old count is put back, so raw hex cannot change it. An explicit
                // "numberInVars" key is left to ApplyTypes, which runs once the block's type is
                // known.
                std::memcpy(object.record.data() + field.offset, saved.data() + field.offset, field.width);
            } else if (const Json* value = Member(node, field.name)) {
                SetField(object, field, *value, where + "/" + field.name);
                changed = true;
            }
        }
        // The old record is put back first, so StoreRecord meets the object in its previous state
        // and receives the complete new bytes separately. If it refuses them, the object has not
        // been left with the half-checked bytes built here.
        if (changed) {
            std::vector<unsigned char> bytes = object.record;
            object.record = saved;
            Guard(where, [&] { m_engine.StoreRecord(object, bytes.data()); });
        }
    }

    // Checks the JSON value against the range of the field's type before the engine sees it, so an
    // oversized number is an error and is not cut down to the field's width.
    void SetField(Object& object, const FieldInfo& field, const Json& value, const std::string& where)
    {
        switch (field.type) {
        case FieldType::Text: {
            const std::string text = String(value, where);
            Guard(where, [&] { m_engine.SetFieldText(object, field, text); });
            break;
        }
        case FieldType::DataType: {
            std::uint32_t code = 0;
            // A data type may be given by name or by number. Numbers are not looked up, which lets
            // codes without a name, written as numbers by DumpFields, be read again.
            if (value.is_string()) {
                if (!DataTypeCode(value.get<std::string>(), code))
                    Fail(where, "\"" + value.get<std::string>() + "\" is no data type");
            } else {
                code = static_cast<std::uint32_t>(Integer(value, where, 0, 0xFFFFFFFFll));
            }
            m_engine.SetFieldNumber(object, field, code);
            break;
        }
        case FieldType::U16:
            m_engine.SetFieldNumber(object, field, static_cast<std::uint32_t>(Integer(value, where, 0, 0xFFFF)));
            break;
        // A negative value travels as its 32-bit two's complement: -5 becomes 0xFFFFFFFB, whose
        // low 16 bits, 0xFFFB, are again -5 in a 16-bit field.
        case FieldType::I16:
            m_engine.SetFieldNumber(object, field,
                                    static_cast<std::uint32_t>(Integer(value, where, -0x8000, 0x7FFF)));
            break;
        case FieldType::U32:
            m_engine.SetFieldNumber(object, field,
                                    static_cast<std::uint32_t>(Integer(value, where, 0, 0xFFFFFFFFll)));
            break;
        }
    }

    // Second pass: needs the whole tree to exist and, for "varType", the type of the parent block
    // to be set already. Finish gets this from the order of m_pending.
    void ApplyTypes(Object& object, const Json& node, const std::string& where)
    {
        // Done for each global declaration, with no key asking for it, and only in this pass
        // because the objects of the spec all exist by now.
        if (object.kind == kKindGlobalDecl)
            Guard(where, [&] { m_engine.CompleteGlobalDecl(object); });
        if (const Json* type = Member(node, "type")) {
            const std::string name = String(*type, where + "/type");
            Object* resource = m_engine.ResourceOf(object);
            // A name with a slash is a path for Lookup; a bare name is searched among the children
            // of the resource the block belongs to. A block outside any resource finds nothing by
            // bare name and ends in the error below.
            Object* found = name.find('/') != std::string::npos ? m_engine.Lookup(name)
                            : resource                          ? m_engine.Child(*resource, name)
                                                                : nullptr;
            if (!found)
                Fail(where + "/type", "no block type \"" + name + "\" in the block's resource");
            // A type of 0 means none is set yet. Naming the current type again is allowed, so a
            // patch may repeat it.
            if (object.type && object.type != found->id)
                Fail(where + "/type", "the type of a block cannot change");
            Guard(where + "/type", [&] { m_engine.SetBlockType(object, *found); });
        }
        if (const Json* varType = Member(node, "varType")) {
            const std::string name = String(*varType, where + "/varType");
            const Object* block = m_engine.Find(object.parent);
            Object* type = block ? m_engine.Find(block->type) : nullptr;
            Object* found = type ? m_engine.Child(*type, name) : nullptr;
            // Variable type kinds 4-6 and block variable kinds 13-15 pair up at a fixed distance,
            // 4 with 13 and 6 with 15. Adding the distance shows whether the type found fits this
            // variable; the check breaks if the two code ranges are ever ordered differently.
            if (!found || found->kind + (IEC_OBJ_IN_VAR - IEC_OBJ_IN_VAR_TYPE) != object.kind)
                Fail(where + "/varType", "the block's type has no variable type \"" + name + "\" of this kind");
            object.type = found->id;
        }
        // A block without a type has nothing to take the count from, so its own input variables
        // are counted: three of them give 3. This works only after the children have been created.
        if (IsBlockKind(object.kind) && !object.type) {
            m_engine.SetFieldNumber(object, *FindField(*FindKind(object.kind), "numberInVars"),
                                    static_cast<std::uint32_t>(m_engine.Count(object, IEC_OBJ_IN_VAR)));
        }
        // Comes last, so an explicit count overrides what the steps above arrived at. It goes
        // through StoreRecord with a full copy of the record, so the engine can refuse it.
        if (const Json* count = Member(node, "numberInVars")) {
            // The lookup finds the field, because CheckKeys lets this key through only for a kind
            // that has a field of that name.
            const FieldInfo& field = *FindField(*FindKind(object.kind), "numberInVars");
            std::vector<unsigned char> bytes = object.record;
            const auto n = static_cast<std::uint16_t>(Integer(*count, where + "/numberInVars", 0, 0xFFFF));
            std::memcpy(bytes.data() + field.offset, &n, 2);
            Guard(where + "/numberInVars", [&] { m_engine.StoreRecord(object, bytes.data()); });
        }
    }

    // Last pass, when every path can be resolved. For "runSeqPtr" and "chart" a null value clears
    // the reference, while a missing key leaves it alone.
    void ApplyLinks(Object& object, const Json& node, const std::string& where)
    {
        if (const Json* sources = Member(node, "sources"))
            ApplySources(object, *sources, where + "/sources");
        if (const Json* runSeq = Member(node, "runSeq"))
            ApplyRunSeq(object, *runSeq, where + "/runSeq");
        if (const Json* ptr = Member(node, "runSeqPtr")) {
            // Both ids stay 0 for a null pointer. A missing or null "pred" likewise passes 0 as
            // predecessor, while "parent" is required in the object form.
            Id parent = 0, pred = 0;
            if (!ptr->is_null()) {
                if (!ptr->is_object())
                    Fail(where + "/runSeqPtr", "a run-sequence pointer is {\"parent\": path, \"pred\": path}");
                const Json* parentPath = Member(*ptr, "parent");
                if (!parentPath)
                    Fail(where + "/runSeqPtr", "the pointer has no \"parent\"");
                parent = Ref(*parentPath, where + "/runSeqPtr/parent").id;
                if (const Json* predPath = Member(*ptr, "pred"))
                    if (!predPath->is_null())
                        pred = Ref(*predPath, where + "/runSeqPtr/pred").id;
            }
            Guard(where + "/runSeqPtr", [&] { m_engine.SetRunSeqPtr(object, parent, pred); });
        }
        if (const Json* chart = Member(node, "chart")) {
            if (chart->is_null()) {
                object.chart = 0;
            } else {
                Object& target = Ref(*chart, where + "/chart");
                if (target.kind != IEC_OBJ_VEK)
                    Fail(where + "/chart", m_engine.PathOf(target) + " is no chart");
                object.chart = target.id;
            }
        }
    }

    // The array replaces the sink's connections: the old ones are cut, then the new ones are made
    // in array order. An empty array therefore leaves the sink with none.
    void ApplySources(Object& sink, const Json& sources, const std::string& where)
    {
        if (!sources.is_array())
            Fail(where, "sources are a JSON array");
        for (Id connection : sink.sources.Ids())
            m_engine.Disconnect(connection);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const Json& spec = sources[i];
            const std::string at = where + "/" + std::to_string(i);
            Id source = 0;
            // These defaults make a plain path an ordinary connection with flag 1, the same case
            // DumpNode shortens to a path.
            std::uint32_t type = IEC_CONNECTION;
            std::int32_t flag = 1;
            std::string text;
            if (spec.is_string()) {
                source = Ref(spec, at).id;
            } else if (spec.is_object()) {
                for (auto it = spec.begin(); it != spec.end(); ++it)
                    if (it.key() != "from" && it.key() != "type" && it.key() != "flag" && it.key() != "text")
                        Fail(at, "\"" + it.key() + "\" is no key of a source");
                if (const Json* value = Member(spec, "type"))
                    type = static_cast<std::uint32_t>(Integer(*value, at + "/type", 1, 3));
                if (const Json* value = Member(spec, "flag"))
                    flag = static_cast<std::int32_t>(Integer(*value, at + "/flag", -0x80000000ll, 0x7FFFFFFF));
                if (const Json* value = Member(spec, "text")) {
                    // A text without a type makes the entry a textual reference, and such an entry
                    // may do without "from". So {"text": "x"} connects source 0 with type
                    // IEC_TEXTUAL_REF, while {"flag": 2} fails for want of "from".
                    text = String(*value, at + "/text");
                    if (!Member(spec, "type"))
                        type = IEC_TEXTUAL_REF;
                }
                if (const Json* value = Member(spec, "from"))
                    source = Ref(*value, at + "/from").id;
                else if (type != IEC_TEXTUAL_REF)
                    Fail(at, "a connection of type " + std::to_string(type) + " needs \"from\"");
            } else {
                Fail(at, "a source is a path or {\"from\", \"type\", \"flag\", \"text\"}");
            }
            Guard(at, [&] { m_engine.Connect(source, sink.id, type, flag, text); });
        }
    }

    // Replaces the run sequence: everything is uninstalled, then installed again in array order.
    // Processing groups the array leaves out are appended at the end, so an empty array on a task
    // with two groups still leaves both in the sequence.
    void ApplyRunSeq(Object& parent, const Json& elements, const std::string& where)
    {
        if (!elements.is_array())
            Fail(where, "a run sequence is a JSON array of paths");
        for (Id element : parent.runSeq.Ids())
            m_engine.Uninstall(m_engine.Get(element), parent);
        // Predecessor 0 marks the front. For ["A", "B"], A is installed after 0 and B after A,
        // which keeps the order of the array.
        Id pred = 0;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            Object& element = Ref(elements[i], where + "/" + std::to_string(i));
            Guard(where + "/" + std::to_string(i), [&] { m_engine.Install(element, parent, pred); });
            pred = element.id;
        }
        // A task runs all its processing groups.
        if (const IdList* groups = m_engine.List(parent, IEC_OBJ_PROCESSING_GROUP))
            for (Id group : groups->Ids())
                if (!parent.runSeq.Contains(group))
                    m_engine.Install(m_engine.Get(group), parent, parent.runSeq.Last());
    }

private:
    // An object whose references wait for Finish. The node is borrowed from the caller's document,
    // and the place is kept so that late errors still name the right spot.
    struct Pending
    {
        Id id;
        const Json* node;
        std::string where;
    };

    // A misspelled key is reported instead of being silently ignored. The node must be a JSON
    // object, which both callers check beforehand.
    void CheckKeys(std::uint32_t kind, const Json& node, const std::string& where)
    {
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!KeyAllowed(kind, it.key()))
                Fail(where, "\"" + it.key() + "\" is no key of a " + KindText(kind));
    }

    // Resolves a path or fails, so callers need no null check. An empty path is refused whatever
    // Lookup returns for it.
    Object& Ref(const Json& path, const std::string& where)
    {
        const std::string text = String(path, where);
        Object* object = m_engine.Lookup(text);
        if (!object || text.empty())
            Fail(where, "no object has the path \"" + text + "\"");
        return *object;
    }

    // Runs one engine call and adds the place in the document to an EngineError. Errors of the
    // engine know nothing of the JSON, so calls that can fail because of the input belong in here.
    template <class F>
    void Guard(const std::string& where, F&& action)
    {
        try {
            action();
        } catch (const EngineError& e) {
            Fail(where, e.what());
        }
    }

    Engine& m_engine;
    // In creation order, parents before their children; emptied by Finish.
    std::vector<Pending> m_pending;
};

// ---- Dump ----

void DumpFields(Engine& engine, const Object& object, Json& out)
{
    const KindInfo& kind = *FindKind(object.kind);
    // A copy in which each named field is blanked in turn. Whatever is not zero afterwards belongs
    // to no named field and can only be kept as raw hex.
    std::vector<unsigned char> rest = object.record;
    for (const FieldInfo& field : kind.fields) {
        std::memset(rest.data() + field.offset, 0, field.width);
        // The field is blanked before it is skipped, so a name or an input count alone does not
        // force a hex record.
        if (std::strcmp(field.name, "name") == 0 || std::strcmp(field.name, "numberInVars") == 0)
            continue;
        if (field.type == FieldType::Text) {
            const std::string text = engine.FieldText(object, field.name);
            if (!text.empty())
                out[field.name] = text;
            continue;
        }
        const std::uint32_t value = engine.FieldNumber(object, field.name);
        if (value == 0)
            continue;
        // A code without a name falls through to the last branch and is written as a number, which
        // SetField accepts.
        if (field.type == FieldType::DataType && DataTypeName(value))
            out[field.name] = DataTypeName(value);
        else if (field.type == FieldType::I16)
            out[field.name] = static_cast<std::int32_t>(value);
        else
            out[field.name] = value;
    }
    // Bytes besides the named fields, and text bytes behind a field's NUL.
    bool other = std::any_of(rest.begin(), rest.end(), [](unsigned char b) { return b != 0; });
    // Blanking also hid bytes behind the end of a text, so they are checked in the original
    // record. In a field of width 8 holding "AB" and a NUL, used is 3 and bytes 3 to 7 are
    // examined; without a NUL the text fills the field and nothing is left to examine.
    for (const FieldInfo& field : kind.fields)
        if (field.type == FieldType::Text) {
            const unsigned char* text = object.record.data() + field.offset;
            const void* end = std::memchr(text, 0, field.width);
            const std::size_t used = end ? static_cast<const unsigned char*>(end) - text + 1 : field.width;
            other = other || std::any_of(text + used, text + field.width, [](unsigned char b) { return b != 0; });
        }
    // The whole record is written, not only the unnamed bytes, with trailing zeros cut: 01 00 02
    // 00 00 gives "010002". ApplyRecord fills them up again and then lays the named fields over
    // the bytes.
    if (other) {
        std::size_t size = object.record.size();
        while (size > 0 && object.record[size - 1] == 0)
            --size;
        out["record"] = ToHex(object.record.data(), size);
    }
}

// Writes an object and its whole subtree. The stamp is the document's common time: only objects
// that differ from it carry times of their own.
Json DumpNode(Engine& engine, const Object& object, Time stamp)
{
    Json out = Json::object();
    out["id"] = IdText(object.id);
    out["kind"] = KindText(object.kind);
    out["name"] = object.name;
    if (!object.comment.empty())
        out["comment"] = object.comment;
    if (!FindKind(object.kind)->fields.empty())
        DumpFields(engine, object, out);
    if (IsBlockKind(object.kind) && engine.Find(object.type))
        out["type"] = engine.Get(object.type).name;
    // Written only where the variable is named differently from its variable type; otherwise the
    // name says it already.
    if (IsBlockVarKind(object.kind) && object.type) {
        const Object* varType = engine.Find(object.type);
        if (varType && varType->name != object.name)
            out["varType"] = varType->name;
    }
    if (object.kind == IEC_OBJ_PROCESSING_GROUP && engine.Find(object.chart))
        out["chart"] = engine.PathOf(engine.Get(object.chart));
    if (!object.plantPath.empty())
        out["plantPath"] = object.plantPath;
    if (object.timeStamp != stamp)
        out["timeStamp"] = TimeText(object.timeStamp);
    if (object.kind == IEC_OBJ_RESOURCE && object.altered != stamp)
        out["altered"] = TimeText(object.altered);
    if (object.kind == IEC_OBJ_RESOURCE && object.structureAltered != stamp)
        out["structureAltered"] = TimeText(object.structureAltered);
    if (!object.udas.Order().Empty()) {
        Json udas = Json::object();
        for (Id id : object.udas.Order().Ids())
            udas[object.udas.At(id).key] = object.udas.At(id).value;
        out["udas"] = udas;
    }
    if (!object.blob.empty())
        out["blob"] = ToHex(object.blob.data(), object.blob.size());
    if (!object.aliases.empty()) {
        Json aliases = Json::object();
        for (const auto& alias : object.aliases)
            aliases[alias.first] = alias.second;
        out["aliases"] = aliases;
    }
    if (!object.sources.Empty()) {
        Json sources = Json::array();
        for (Id id : object.sources.Ids()) {
            const Connection& c = engine.ConnectionAt(id);
            // The commonest case shrinks to a bare path, matching the defaults ApplySources starts
            // from.
            if (c.type == IEC_CONNECTION && c.flag == 1 && c.source) {
                sources.push_back(engine.PathOf(engine.Get(c.source)));
                continue;
            }
            Json spec = Json::object();
            if (c.source)
                spec["from"] = engine.PathOf(engine.Get(c.source));
            // The type is left out where it is the usual one: IEC_CONNECTION with a source,
            // IEC_TEXTUAL_REF without.
            if (c.type != (c.source ? IEC_CONNECTION : IEC_TEXTUAL_REF))
                spec["type"] = c.type;
            if (c.flag != 1)
                spec["flag"] = c.flag;
            // Without a source the text is written even when empty, since its presence is what
            // makes ApplySources assume a textual reference. An empty spec would be read as a
            // connection lacking "from".
            if (!c.text.empty() || !c.source)
                spec["text"] = c.text;
            sources.push_back(spec);
        }
        out["sources"] = sources;
    }
    if (IsRunSeqParentKind(object.kind) && !object.runSeq.Empty()) {
        Json runSeq = Json::array();
        for (Id id : object.runSeq.Ids())
            runSeq.push_back(engine.PathOf(engine.Get(id)));
        out["runSeq"] = runSeq;
    }
    if (object.kind == IEC_OBJ_VEK && object.runSeqPtr.parent) {
        Json ptr{{"parent", engine.PathOf(engine.Get(object.runSeqPtr.parent))}};
        // A predecessor of 0 is left out; the loader reads the missing key as 0.
        if (object.runSeqPtr.pred)
            ptr["pred"] = engine.PathOf(engine.Get(object.runSeqPtr.pred));
        out["runSeqPtr"] = ptr;
    }
    Json children = Json::array();
    // Children are held in groups with an order of their own; the array lists one group after the
    // other.
    for (const auto& entry : object.children)
        for (Id id : entry.second.Ids())
            children.push_back(DumpNode(engine, engine.Get(id), stamp));
    if (!children.empty())
        out["children"] = children;
    return out;
}

} // namespace

// Builds a new engine from a document. If anything fails, the exception destroys the partly built
// engine, so the caller gets a complete project or none. Without a "project" key the engine's own
// project stays as it was made.
std::unique_ptr<Engine> LoadProject(const std::string& text)
{
    const Json doc = Parse(text);
    if (!doc.is_object())
        Fail("", "a project document is a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "format" && it.key() != "version" && it.key() != "clock" && it.key() != "timeStamp" &&
            it.key() != "nextSerial" && it.key() != "project")
            Fail("", "\"" + it.key() + "\" is no key of a project document");
    if (const Json* format = Member(doc, "format"))
        if (String(*format, "/format") != kFormatName)
            Fail("/format", std::string("the format is \"") + kFormatName + "\"");
    if (const Json* version = Member(doc, "version"))
        if (Integer(*version, "/version", 0, 0x7FFFFFFF) != kFormatVersion)
            Fail("/version", "this engine reads version " + std::to_string(kFormatVersion));

    auto engine = std::make_unique<Engine>();
    engine->quiet = true;
    Time clock = engine->clock;
    if (const Json* value = Member(doc, "clock"))
        clock = ParseTime(*value, "/clock");
    // Objects without a time stamp of their own get the document's (the clock by default).
    engine->clock = clock;
    if (const Json* value = Member(doc, "timeStamp"))
        engine->clock = ParseTime(*value, "/timeStamp");
    Object& project = engine->Project();
    // The project was made together with the engine, before the clock was set, so it has to be
    // given the document's stamp by hand.
    project.timeStamp = engine->clock;
    Loader loader(*engine);
    if (const Json* node = Member(doc, "project")) {
        const std::string where = "/project";
        if (!node->is_object())
            Fail(where, "the project is a JSON object");
        for (auto it = node->begin(); it != node->end(); ++it)
            if (it.key() != "name" && it.key() != "children" && !KeyAllowed(kKindProject, it.key()))
                Fail(where, "\"" + it.key() + "\" is no key of the project");
        if (Member(*node, "id"))
            Fail(where + "/id", "the project's id is the engine's");
        if (const Json* name = Member(*node, "name")) {
            const std::string text = String(*name, where + "/name");
            try {
                engine->Rename(project, text);
            } catch (const EngineError& e) {
                Fail(where + "/name", e.what());
            }
        }
        // The project already exists and is not queued in m_pending, so these two calls do all the
        // work for it. No key allowed for its kind needs the later passes.
        loader.ApplyProject(*node, where);
        loader.ApplyLocal(project, *node, where);
        if (const Json* children = Member(*node, "children")) {
            if (!children->is_array())
                Fail(where + "/children", "children are a JSON array");
            for (std::size_t i = 0; i < children->size(); ++i)
                loader.CreateNode(project, (*children)[i], where + "/children/" + std::to_string(i));
        }
    }
    loader.Finish();
    // The document can raise the counter but not lower it: if creating the objects has brought it
    // to 12, a 5 leaves 12 and a 40 gives 40. Otherwise serials already in use could be handed out
    // again.
    if (const Json* serial = Member(doc, "nextSerial"))
        engine->nextSerial =
            std::max(engine->nextSerial, static_cast<std::uint32_t>(Integer(*serial, "/nextSerial", 1, kMaxSerial)));
    // Until here the clock stood at the document's time stamp. It is set right only after Finish,
    // so whatever the engine stamps while resolving types and links gets the document's time as
    // well.
    engine->clock = clock;
    engine->quiet = false;
    return engine;
}

// The counterpart of LoadProject. Clock and serial counter are written along with the objects, so
// a reloaded engine carries on from the same point.
Json DumpProject(Engine& engine)
{
    Json doc = Json::object();
    doc["format"] = kFormatName;
    doc["version"] = kFormatVersion;
    doc["clock"] = TimeText(engine.clock);
    doc["nextSerial"] = engine.nextSerial;
    // The time stamp most objects carry is written once, as the document's.
    std::map<Time, std::size_t> stamps;
    for (Id id : engine.AllIds())
        ++stamps[engine.Get(id).timeStamp];
    // Picks the stamp with the highest count. On a tie the earliest time wins, because the map is
    // sorted by time and max_element returns the first of equal maxima.
    const Time stamp =
        std::max_element(stamps.begin(), stamps.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    doc["timeStamp"] = TimeText(stamp);
    Object& project = engine.Project();
    Json node = Json::object();
    node["name"] = project.name;
    if (!engine.projectPath.empty())
        node["path"] = engine.projectPath;
    if (!engine.projectFile.empty())
        node["file"] = engine.projectFile;
    // The project is dumped like any other object and then copied key by key. Its id must go,
    // since LoadProject refuses one, and the name is already in place.
    Json full = DumpNode(engine, project, stamp);
    for (auto it = full.begin(); it != full.end(); ++it)
        if (it.key() != "id" && it.key() != "kind" && it.key() != "name")
            node[it.key()] = it.value();
    doc["project"] = node;
    return doc;
}

// No common stamp exists outside a document, so a value with all bits set is passed that no
// ordinary time equals; the object and its children then show their own time stamps.
Json DumpObject(Engine& engine, const Object& object) { return DumpNode(engine, object, ~Time()); }

// The parsed document must stay in this scope until Finish is done, as the loader keeps pointers
// into it. Places in errors are relative to the spec, for example "/children/0/name".
Id CreateFromSpec(Engine& engine, Object& parent, const std::string& text)
{
    const Json node = Parse(text);
    Loader loader(engine);
    Object& object = loader.CreateNode(parent, node, "");
    loader.Finish();
    return object.id;
}

// Patch resolves references itself, so there is no Finish to call and the loader can be a
// temporary.
void UpdateFromSpec(Engine& engine, Object& object, const std::string& text)
{
    const Json node = Parse(text);
    Loader(engine).Patch(object, node, "");
}

} // namespace q9
