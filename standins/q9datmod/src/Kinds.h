// The kinds of objects the simulated engine holds: codes, names in the JSON
// format, where they may stand, and the layout of their engine records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EngineTypes.h"

namespace q9 {

// Kinds of the engine's own objects besides the IEC kinds; iec_ObjectTypeGet answers them too.
constexpr std::uint32_t kKindProject = 96;
constexpr std::uint32_t kKindGlobalDecl = 97;
constexpr std::uint32_t kKindEnumTypes = 98;
constexpr std::uint32_t kKindUnits = 99;
constexpr std::uint32_t kKindUnit = 100;


enum class FieldType { Text, U16, I16, U32, DataType };

// A named field of an engine record.
struct FieldInfo
{
    const char* name;
    std::uint16_t offset;
    std::uint16_t width;
    FieldType type;
};

struct KindInfo
{
    std::uint32_t code;
    const char* jsonName;
    const char* recordName;       // nullptr: no record
    std::uint16_t recordSize;
    std::vector<FieldInfo> fields;  // "name" first where the record holds the name
    std::size_t nameMax;            // longest name in characters
    std::vector<std::uint32_t> parents;
};

// nullptr for an unknown code or name.
const KindInfo* FindKind(std::uint32_t code);
const KindInfo* FindKind(const std::string& jsonName);
const std::vector<KindInfo>& AllKinds();

const FieldInfo* FindField(const KindInfo& kind, const std::string& name);
bool MayContain(std::uint32_t parentKind, std::uint32_t childKind);

// Engine data type names as the JSON format writes them ("BOOL", "INT", ...).
const char* DataTypeName(std::uint32_t code);  // nullptr for an unknown code
bool DataTypeCode(const std::string& name, std::uint32_t& code);

bool IsVariableKind(std::uint32_t kind);      // 7, 13-15, 27-29, 30
bool IsBlockVarKind(std::uint32_t kind);      // 13-15
bool IsChartVarKind(std::uint32_t kind);      // 27-29
bool IsVarTypeKind(std::uint32_t kind);       // 4-6
bool IsBlockKind(std::uint32_t kind);         // 11, 12
bool IsBlockTypeKind(std::uint32_t kind);     // 2, 3
bool IsInstallableKind(std::uint32_t kind);   // 9-12: what a run sequence holds
bool IsRunSeqParentKind(std::uint32_t kind);  // 8, 9

// Longest comment, user-defined attribute key and value, textual reference, path texts,
// chart alias and the symbol path it stands for.
const std::size_t kCommentMax = 256;
const std::size_t kUdaKeyMax = 24;
const std::size_t kUdaValueMax = 254;
const std::size_t kTextualRefMax = 512;
const std::size_t kProjectPathMax = 259;
const std::size_t kAliasMax = 255;
const std::size_t kSymbolPathMax = 1023;

} // namespace q9
