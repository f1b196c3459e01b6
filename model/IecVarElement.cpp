/*
 * Answers an element's data type and value from its engine record, and finds its place in the
 * variable tree by walking upwards. GetParentVar asks the engine for one step; GetVar and
 * GetFullName repeat that step until they meet a variable that is not itself an element, and
 * GetBlock relies on GetVar. The record and the full name are kept once obtained, while parents
 * are looked up again on each walk.
 */
#include "IecVarElement.h"

#include "IecObjectVisitor.h"
#include "IllegalStateException.h"
#include "ModelaImpl.h"

namespace Modela {

namespace {

const char kFile[] = "IecVarElement";

const SRecordRead<Iec_VarElement> kRecordRead = {iec_VarElementRead, kFile,
                                                 {"Cannot create Iec_VarElement object.", __LINE__},
                                                 {"iec_VarElementRead failed.", __LINE__}};

// The part of an element's full name that the element itself adds.
std::string OwnNamePart(CIecVarElement& element, bool isIndex)
{
    // Index text brings its own brackets, so only a plain name gets the dot: I3I adds [3], x adds
    // .x.
    return isIndex ? element.GetIndexText() : "." + element.GetName();
}

} // namespace

CIecVarElement::CIecVarElement(ObjectId id, IEC_OBJECT_TYPE kind) : CIecVarBase(id, kind) {}

CIecVarElement::~CIecVarElement() = default;

void CIecVarElement::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitVarElement(this);
}

IEC_DATA_TYPE CIecVarElement::GetDataType()
{
    return GetRecord()->dataType;
}

CIecBlockBase* CIecVarElement::GetBlock()
{
    CIecVarBase* pVar = GetVar();
    // GetVar answers null as soon as one step up the chain yields no variable, so the result must
    // be checked before the block is asked for.
    if (!pVar)
        throw YAV::CIllegalStateException(
            "CIecBlockBase-Object expected to be returned by CIecObjManager::FindIecObject.", kFile, __LINE__);
    return pVar->GetBlock();
}

const char* CIecVarElement::GetValue()
{
    return ValueText(GetRecord()->value);
}

Iec_VarElement* CIecVarElement::GetRecord()
{
    return m_record.Get(GetId(), kRecordRead);
}

CIecVarBase* CIecVarElement::GetParentVar()
{
    ObjectId varId = 0;
    IEC_OBJECT_TYPE kind = IEC_OBJ_NULL;
    if (!EngineResult(iec_VarElementVarGet(GetId(), &varId, &kind, TransactionId())).Succeeded())
        return nullptr;
    // An object of another class becomes null here, so callers see the same answer as for a failed
    // engine call.
    return dynamic_cast<CIecVarBase*>(CIecObjManager::GetInstance()->FindIecObject(COid(varId, false), kind));
}

CIecVarBase* CIecVarElement::GetVar()
{
    CIecVarBase* pParent = GetParentVar();
    if (CIecVarElement* pElement = dynamic_cast<CIecVarElement*>(pParent))
        return pElement->GetVar();
    return pParent;
}

const std::string& CIecVarElement::GetFullName()
{
    if (!m_fullName.empty())
        return m_fullName;
    // Built from the bottom up: for y below I1I below v the text grows from .y to [1].y to v[1].y.
    // With I1II2I below I1I, the lower name already gives [1][2], so the upper one adds nothing.
    bool prevIndex = IsIndexName();
    std::string fullName = OwnNamePart(*this, prevIndex);
    for (CIecVarBase* pParent = GetParentVar(); pParent;) {
        CIecVarElement* pElement = dynamic_cast<CIecVarElement*>(pParent);
        if (!pElement) {
            fullName = pParent->GetName() + fullName;
            break;
        }
        const bool isIndex = pElement->IsIndexName();
        // The lower element's index text already holds every index.
        if (!(isIndex && prevIndex))
            fullName = OwnNamePart(*pElement, isIndex) + fullName;
        prevIndex = isIndex;
        pParent = pElement->GetParentVar();
    }
    m_fullName = fullName;
    return m_fullName;
}

bool CIecVarElement::IsIndexName()
{
    const std::string& name = GetName();
    return name.size() >= 2 && name.back() == 'I' && name.find('I') < name.size() - 1;
}

std::string CIecVarElement::GetIndexText()
{
    if (!IsIndexName())
        return std::string();
    std::string s = GetName();
    // For I1II2I the two cuts leave 1II2, the brackets make [1II2], and replacing the inner II
    // gives [1][2].
    s.erase(0, s.find('I') + 1);
    s.erase(s.rfind('I'));
    s = "[" + s + "]";
    for (std::string::size_type pos = s.find('I'); pos != std::string::npos && pos > 0; pos = s.find('I'))
        s.replace(pos, 2, "][");
    return s;
}

} // namespace Modela
