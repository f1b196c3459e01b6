// Records that the engine fills and reads by pointer, at the engine's sizes.
// Fields named engineN are the engine's bytes: the module carries them unchanged.
// Text fields end with a NUL inside their width; read them with RecordText.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "EngineTypes.h"

#pragma pack(push, 1)

// Mirrors the engine's records byte for byte, checks their sizes and the offsets of named fields
// at compile time, and ends with two helpers for the text fields. One-byte packing keeps the
// compiler from adding padding, so a field's offset is the sum of the widths before it. Widening a
// field or adding one therefore moves everything behind it, and the static_asserts stop the build
// when that happens. Text leaves a record through RecordText and enters through SetRecordText;
// both take the width from the array type, so they accept the field itself and not a plain char
// pointer.
struct Iec_Resource {
    char name[52];
    unsigned char engine1[236];
};

struct Iec_Task {
    char name[52];
    unsigned char engine1[52];
};

// The two texts fill 23 + 81 = 104 bytes, which puts the group numbers at 104 and 106. The name
// holds at most 22 characters and its NUL, fewer than the 52-byte names of other records.
struct Iec_ProcessingGroup {
    char name[23];
    char secondText[81];
    std::int16_t groupNumber1;
    std::int16_t groupNumber2;
};

struct Iec_Vek {
    char name[52];
    unsigned char engine1[248];
};

struct Iec_FunctionBlockType {
    char name[52];
    unsigned char engine1[60];
    // A full 32-bit word, not a bool: a one-byte type would pull engine2 forward and shorten the
    // record.
    std::uint32_t hasVariableInputCount;
    unsigned char engine2[36];
};

struct Iec_FunctionType {
    char name[52];
    unsigned char engine1[96];
};

// Variable types, structure element types and chart outputs: name and data type.
// The kind tells the records of one size apart.
template <std::size_t Size, IEC_OBJECT_TYPE Kind>
struct Iec_NamedTypedRecord {
    char name[52];
    unsigned char engine1[56];
    IEC_DATA_TYPE dataType;
    // Fills the record up to Size: the fields before it take 52 + 56 + 4 = 112 bytes, so a Size of
    // 408 leaves 296 here. Size must be greater than 112.
    unsigned char engine2[Size - 112];
};

// This and Iec_InOutVarType are both 408 bytes; without the Kind argument they would be one and
// the same type, and overloads or specializations could not tell them apart.
typedef Iec_NamedTypedRecord<408, IEC_OBJ_IN_VAR_TYPE> Iec_InVarType;
typedef Iec_NamedTypedRecord<400, IEC_OBJ_OUT_VAR_TYPE> Iec_OutVarType;
typedef Iec_NamedTypedRecord<408, IEC_OBJ_IN_OUT_VAR_TYPE> Iec_InOutVarType;
typedef Iec_NamedTypedRecord<384, IEC_OBJ_VAR_TYPE_ELEMENT> Iec_VarTypeElement;
typedef Iec_NamedTypedRecord<392, IEC_OBJ_VEK_OUT_VAR> Iec_VekOutVar;

// Chart inputs and in-outs.
template <IEC_OBJECT_TYPE Kind>
struct Iec_VekVarRecord {
    char name[52];
    unsigned char engine1[56];
    IEC_DATA_TYPE dataType;
    unsigned char engine2[24];
    // Starts at 52 + 56 + 4 + 24 = 136 and holds up to 256 characters and the NUL.
    char value[257];
    unsigned char engine3[263];
};
typedef Iec_VekVarRecord<IEC_OBJ_VEK_IN_VAR> Iec_VekInVar;
typedef Iec_VekVarRecord<IEC_OBJ_VEK_IN_OUT_VAR> Iec_VekInOutVar;

struct Iec_GlobalVar {
    // Only 50 bytes wide here, so a name is cut after 49 characters, not 51.
    char name[50];
    char secondText[82];
    IEC_DATA_TYPE dataType;
    std::uint16_t attributeWord;
    unsigned char engine1[2];
};

struct Iec_FunctionBlock {
    unsigned char engine1[110];
    std::uint16_t numberInVars;
    unsigned char engine2[4];
};

// Second output of iec_FunctionBlockRead; nothing of the module reads it.
struct Iec_BlockInfo {
    unsigned char engine1[24];
};

// Block inputs, outputs and in-outs.
template <IEC_OBJECT_TYPE Kind>
struct Iec_BlockVarRecord {
    unsigned char engine1[92];
    // At offset 92 in all three block records, with no name or data type field before it; the
    // chart records above have their value at 136, so the two families cannot stand in for each
    // other.
    char value[257];
    unsigned char engine2[259];
};
typedef Iec_BlockVarRecord<IEC_OBJ_IN_VAR> Iec_InVar;
typedef Iec_BlockVarRecord<IEC_OBJ_OUT_VAR> Iec_OutVar;
typedef Iec_BlockVarRecord<IEC_OBJ_IN_OUT_VAR> Iec_InOutVar;

// Three text fields lie back to back, 23 + 17 + 25 = 65 bytes. If one lacked its NUL, a plain C
// string read would run on into the next, which RecordText prevents.
struct Iec_VarIdent {
    char identText1[23];
    char identText2[17];
    char name[25];
};

struct Iec_VarElement {
    unsigned char engine1[108];
    IEC_DATA_TYPE dataType;
    unsigned char engine2[8];
    // Offset 108 + 4 + 8 = 120, which differs from the 136 of Iec_VekVarRecord although the name
    // of the field is the same.
    char value[257];
    unsigned char engine3[263];
};

struct Iec_TextualRef {
    std::int32_t connectionFlag;
    // Up to 512 characters and the NUL. The record is 4 + 513 = 517 bytes; with default alignment
    // it would be padded to 520.
    char text[513];
};

struct GlProperties {
    char name[52];
    unsigned char engine1[257];
    char secondText[257];
    unsigned char engine2[58];
};

struct IEC_DateAndTime {
    unsigned char engine1[6];
};

struct GlElemList {
    // The record does not own the array: it has no destructor, and a copy of the record shares the
    // same elements. The array must outlive every use of the record.
    const ObjectId* elements;
    std::uint32_t count;
};

struct OutAsTask {
    unsigned char engine1[63];
    // The tail lies before the head in memory: 63 + 23 = 86 is where chartNameHead begins. Each is
    // a text field with its own width and NUL.
    char chartNameTail[23];
    char chartNameHead[52];
    unsigned char engine2[474];
};

struct OutCpu {
    unsigned char engine1[292];
};

struct GlUda {
    char key[25];
    char value[255];
};

// Object descriptor: six words, traced in the order 4, 5, 2, 3, 0, 1.
struct tagTOD {
    std::uint32_t word[6];
};

#pragma pack(pop)

// Checks offset and width separately, because two fields could trade bytes and leave the record's
// total size unchanged. The last assertion has no semicolon, so each use supplies it. The record
// must be a plain name: a template with a comma in its arguments would be split into two macro
// arguments, hence the typedefs.
#define QOR_RECORD_FIELD(record, field, offset, width)                                  \
    static_assert(offsetof(record, field) == (offset), #record "::" #field " offset");  \
    static_assert(sizeof(record::field) == (width), #record "::" #field " width")

// The preprocessor cannot evaluate sizeof, so the GlElemList branch below relies on this macro;
// this check ties it to the real pointer width.
static_assert(sizeof(void*) * 8 == QOR_POINTER_BITS, "QOR_POINTER_BITS is the width of this build");

static_assert(sizeof(Iec_Resource) == 288, "Iec_Resource size");
QOR_RECORD_FIELD(Iec_Resource, name, 0, 52);

static_assert(sizeof(Iec_Task) == 104, "Iec_Task size");
QOR_RECORD_FIELD(Iec_Task, name, 0, 52);

static_assert(sizeof(Iec_ProcessingGroup) == 108, "Iec_ProcessingGroup size");
QOR_RECORD_FIELD(Iec_ProcessingGroup, name, 0, 23);
QOR_RECORD_FIELD(Iec_ProcessingGroup, secondText, 23, 81);
QOR_RECORD_FIELD(Iec_ProcessingGroup, groupNumber1, 104, 2);
QOR_RECORD_FIELD(Iec_ProcessingGroup, groupNumber2, 106, 2);

static_assert(sizeof(Iec_Vek) == 300, "Iec_Vek size");
QOR_RECORD_FIELD(Iec_Vek, name, 0, 52);

static_assert(sizeof(Iec_FunctionBlockType) == 152, "Iec_FunctionBlockType size");
QOR_RECORD_FIELD(Iec_FunctionBlockType, name, 0, 52);
QOR_RECORD_FIELD(Iec_FunctionBlockType, hasVariableInputCount, 112, 4);

static_assert(sizeof(Iec_FunctionType) == 148, "Iec_FunctionType size");
QOR_RECORD_FIELD(Iec_FunctionType, name, 0, 52);

// Since engine2 is computed from Size, this fails when the leading fields no longer add up to the
// 112 subtracted there, for example after a field is added.
static_assert(sizeof(Iec_InVarType) == 408, "Iec_InVarType size");
static_assert(sizeof(Iec_OutVarType) == 400, "Iec_OutVarType size");
static_assert(sizeof(Iec_InOutVarType) == 408, "Iec_InOutVarType size");
static_assert(sizeof(Iec_VarTypeElement) == 384, "Iec_VarTypeElement size");
static_assert(sizeof(Iec_VekOutVar) == 392, "Iec_VekOutVar size");
QOR_RECORD_FIELD(Iec_InVarType, name, 0, 52);
QOR_RECORD_FIELD(Iec_InVarType, dataType, 108, 4);
QOR_RECORD_FIELD(Iec_OutVarType, name, 0, 52);
QOR_RECORD_FIELD(Iec_OutVarType, dataType, 108, 4);
QOR_RECORD_FIELD(Iec_InOutVarType, name, 0, 52);
QOR_RECORD_FIELD(Iec_InOutVarType, dataType, 108, 4);
QOR_RECORD_FIELD(Iec_VarTypeElement, dataType, 108, 4);
QOR_RECORD_FIELD(Iec_VekOutVar, name, 0, 52);
QOR_RECORD_FIELD(Iec_VekOutVar, dataType, 108, 4);

static_assert(sizeof(Iec_VekInVar) == 656, "Iec_VekInVar size");
static_assert(sizeof(Iec_VekInOutVar) == 656, "Iec_VekInOutVar size");
QOR_RECORD_FIELD(Iec_VekInVar, name, 0, 52);
QOR_RECORD_FIELD(Iec_VekInVar, dataType, 108, 4);
QOR_RECORD_FIELD(Iec_VekInVar, value, 136, 257);
QOR_RECORD_FIELD(Iec_VekInOutVar, name, 0, 52);
QOR_RECORD_FIELD(Iec_VekInOutVar, dataType, 108, 4);
QOR_RECORD_FIELD(Iec_VekInOutVar, value, 136, 257);

static_assert(sizeof(Iec_GlobalVar) == 140, "Iec_GlobalVar size");
QOR_RECORD_FIELD(Iec_GlobalVar, name, 0, 50);
QOR_RECORD_FIELD(Iec_GlobalVar, secondText, 50, 82);
QOR_RECORD_FIELD(Iec_GlobalVar, dataType, 132, 4);
QOR_RECORD_FIELD(Iec_GlobalVar, attributeWord, 136, 2);

static_assert(sizeof(Iec_FunctionBlock) == 116, "Iec_FunctionBlock size");
QOR_RECORD_FIELD(Iec_FunctionBlock, numberInVars, 110, 2);

static_assert(sizeof(Iec_BlockInfo) == 24, "blockInfo size");

static_assert(sizeof(Iec_InVar) == 608, "Iec_InVar size");
static_assert(sizeof(Iec_OutVar) == 608, "Iec_OutVar size");
static_assert(sizeof(Iec_InOutVar) == 608, "Iec_InOutVar size");
QOR_RECORD_FIELD(Iec_InVar, value, 92, 257);
QOR_RECORD_FIELD(Iec_OutVar, value, 92, 257);
QOR_RECORD_FIELD(Iec_InOutVar, value, 92, 257);

static_assert(sizeof(Iec_VarIdent) == 65, "Iec_VarIdent size");
QOR_RECORD_FIELD(Iec_VarIdent, identText1, 0, 23);
QOR_RECORD_FIELD(Iec_VarIdent, identText2, 23, 17);
QOR_RECORD_FIELD(Iec_VarIdent, name, 40, 25);

static_assert(sizeof(Iec_VarElement) == 640, "Iec_VarElement size");
QOR_RECORD_FIELD(Iec_VarElement, dataType, 108, 4);
QOR_RECORD_FIELD(Iec_VarElement, value, 120, 257);

static_assert(sizeof(Iec_TextualRef) == 517, "Iec_TextualRef size");
QOR_RECORD_FIELD(Iec_TextualRef, connectionFlag, 0, 4);
QOR_RECORD_FIELD(Iec_TextualRef, text, 4, 513);

static_assert(sizeof(GlProperties) == 624, "GlProperties size");
QOR_RECORD_FIELD(GlProperties, name, 0, 52);
// 52 + 257 = 309, an odd offset.
QOR_RECORD_FIELD(GlProperties, secondText, 309, 257);

static_assert(sizeof(IEC_DateAndTime) == 6, "IEC_DateAndTime size");

// The element list holds a pointer: the engine's layout is the 32-bit one; the
// 64-bit test build keeps the pointer and the count back to back.
#if QOR_POINTER_BITS == 32
static_assert(sizeof(GlElemList) == 8, "GlElemList size");
QOR_RECORD_FIELD(GlElemList, elements, 0, 4);
QOR_RECORD_FIELD(GlElemList, count, 4, 4);
#else
// With 8-byte pointers this is 8 + 4 = 12; without the packing, tail padding would make it 16.
static_assert(sizeof(GlElemList) == sizeof(void*) + 4, "GlElemList size");
QOR_RECORD_FIELD(GlElemList, elements, 0, sizeof(void*));
QOR_RECORD_FIELD(GlElemList, count, sizeof(void*), 4);
#endif

static_assert(sizeof(OutAsTask) == 612, "OutAsTask size");
QOR_RECORD_FIELD(OutAsTask, chartNameTail, 63, 23);
QOR_RECORD_FIELD(OutAsTask, chartNameHead, 86, 52);

static_assert(sizeof(OutCpu) == 292, "OutCpu size");

static_assert(sizeof(GlUda) == 280, "GlUda size");
QOR_RECORD_FIELD(GlUda, key, 0, 25);
QOR_RECORD_FIELD(GlUda, value, 25, 255);

static_assert(sizeof(tagTOD) == 24, "tagTOD size");

#undef QOR_RECORD_FIELD

// The text of a record's text field, never read past the field.
template <std::size_t N>
inline std::string RecordText(const char (&field)[N])
{
    // The search is bounded by the field width N, so a field filled to its last byte without a NUL
    // is still read within bounds.
    const void* end = std::memchr(field, 0, N);
    // Without a NUL the string takes all N bytes; with a NUL in the first byte it is empty. Bytes
    // after the first NUL are ignored.
    return std::string(field, end ? static_cast<const char*>(end) : field + N);
}

// Copies text into a record's text field, cut so that its NUL ends inside the field.
template <std::size_t N>
inline void SetRecordText(char (&field)[N], const char* text)
{
    // Counts the characters to copy, stopping at the text's NUL or at N - 1. For a 23-byte field a
    // text of 30 characters gives 22, which leaves index 22 for the NUL.
    std::size_t length = 0;
    // A null text counts as empty: length stays 0 and the field becomes an empty string.
    if (text)
        while (length < N - 1 && text[length])
            ++length;
    // The empty literal replaces a null text because memcpy must not be given a null pointer, even
    // for zero bytes. The text must not overlap the field.
    std::memcpy(field, text ? text : "", length);
    // Bytes behind the NUL keep their former content; clear the record beforehand if they matter.
    field[length] = 0;
}
