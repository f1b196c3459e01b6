/*
 * Builds and shows a modal error box in the language that the registry names for the installation.
 * showWrapperMessage looks up the text and the caption, fills the placeholders of the text and
 * passes both to MessageBoxA. Each lookup reads the language from the registry again, with English
 * as the fallback. A failing step leads to a simpler text instead of no box: a fixed internal
 * error text for a failed lookup, the unexpanded text for a failed expansion.
 */
#include "InstallationError.h"

#include <cstdio>
#include <cstring>

namespace {

// One text in one language. message and language repeat what the position in the table implies, so
// that a lookup can detect an entry in the wrong place.
struct WrapperMessage {
    std::uint32_t message;
    std::uint32_t language;
    // The literals are split after each hex escape, because a hex escape takes in every hex digit
    // that follows: the f of "fen" would otherwise become part of \xFC.
    const char* text;
};

// Each message needs this many consecutive entries, in language order, since the lookup computes
// the position.
const std::uint32_t kLanguageCount = 5;
const std::uint32_t kEnglish = 1;

// Texts in the ANSI code page 1252. Entry of message m in language l: m * 5 + l.
const WrapperMessage kWrapperMessages[] = {
    {0, 0,
     "Die Applikation kann die DLL %s0 nicht laden.\n"
     "Bitte pr\xFC" "fen Sie Ihre Installation und installieren Sie ggf. neu !\n"
     "Es sollte m\xF6" "glichst VEK Version %s1 oder neuer installiert sein."},
    {0, 1,
     "The application cannot load the DLL %s0.\n"
     "Please check your installation and reinstall if necessary !\n"
     "VEK version %s1 or newer should be installed."},
    {0, 2,
     "L'application ne peut pas charger la DLL %s0.\n"
     "V\xE9" "rifiez votre installation et r\xE9" "installez le cas \xE9" "ch\xE9" "ant !\n"
     "La version VEK install\xE9" "e devrait \xEA" "tre dans la mesure du possible %s1 ou une version ult\xE9" "rieure."},
    {0, 3,
     "La aplicaci\xF3" "n no puede cargar la DLL %s0.\n"
     "Compruebe la instalaci\xF3" "n y, dado el caso, vuelva a instalar.\n"
     "A ser posible deber\xE1" " instalar la versi\xF3" "n %s1 de VEK u otra m\xE1" "s reciente."},
    {0, 4,
     "L'applicazione non \xE8" " in grado di caricare il file DLL %s0.\n"
     " Verificare l'installazione e, se necessario, ripeterla.\n"
     "Installare VEK versione %s1 o pi\xF9" " recente."},
    {1, 0,
     "Die Funktion %s0 ist in der installierten VEK-Version (%s1) noch nicht verf\xFC" "gbar.\n"
     "Bitte installieren Sie m\xF6" "glichst Version %s2 oder neuer."},
    {1, 1,
     "The function %s0 is not yet available in the installed VEK (%s1).\n"
     "If possible, please install version %s2 or newer."},
    {1, 2,
     "Cette fonction %s0 n'est pas encore disponible dans la version VEK install\xE9" "e (%s1).\n"
     "Installez si possible la version %s2 ou une version ult\xE9" "rieure."},
    {1, 3,
     "La funci\xF3" "n %s0 no est\xE1" " disponible en la versi\xF3" "n de VEK (%s1) que est\xE1" " instalada.\n"
     "Instale a ser posible la versi\xF3" "n %s2 o una m\xE1" "s reciente."},
    {1, 4,
     "La funzione %s0 non \xE8" " disponibile nella versione di VEK installata (%s1).\n"
     "Installare VEK versione %s2 o pi\xF9" " recente."},
    {2, 0,
     "Fehler in der Installation"},
    {2, 1,
     "Installation error"},
    {2, 2,
     "Erreur dans l'installation"},
    {2, 3,
     "Error de instalaci\xF3" "n"},
    {2, 4,
     "Errore di installazione"},

};

const char kInternalError[] = "Internal message handler error";
const char kDefaultLanguage[] = "ENGLISH";
const std::size_t kRegistryBufferSize = 2048;

// The comparison is exact and case-sensitive. ENGLISH is not in the list: like any unknown name,
// it ends at the final return.
std::uint32_t InstallationLanguage()
{
    char name[kLanguageNameSize];
    readInstallationLanguage(kInstallationLanguageValue, kDefaultLanguage, HKEY_LOCAL_MACHINE,
                             kInstallationLanguageKey, name, sizeof(name));
    static const struct {
        const char* name;
        std::uint32_t language;
    } languages[] = {{"GERMAN", 0}, {"FRENCH", 2}, {"SPANISH", 3}, {"ITALIAN", 4}};
    for (const auto& l : languages)
        if (std::strcmp(name, l.name) == 0)
            return l.language;
    return kEnglish;
}

// Appends all of text or nothing. The 1 keeps a byte free for the NUL, which the caller writes at
// the end: with size 1000 and used 990, nine characters fit and ten do not.
bool append(char* out, std::size_t size, std::size_t& used, const char* text, std::size_t length)
{
    if (used + length + 1 > size)
        return false;
    std::memcpy(out + used, text, length);
    used += length;
    return true;
}

}  // namespace

void showInstallationError(std::uint32_t message, const char* const* args, unsigned short count)
{
    showWrapperMessage(message, args, count);
}

void showWrapperMessage(std::uint32_t message, const char* const* args, unsigned short count)
{
    char text[kWrapperMessageSize];
    char caption[kWrapperMessageSize];
    char expanded[kWrapperMessageSize];
    // A failed lookup leaves the buffer unwritten, so it must be filled here before it is shown.
    if (!lookupWrapperMessage(message, text, sizeof(text)))
        std::strcpy(text, kInternalError);
    if (!lookupWrapperMessage(kMessageCaption, caption, sizeof(caption)))
        std::strcpy(caption, kInternalError);
    // A failed expansion leaves expanded without a NUL, so the box then shows text with its
    // placeholders.
    const char* shown = expandWrapperPlaceholders(text, expanded, sizeof(expanded), args, count)
        ? expanded : text;
    // Has no owner window and returns only after the user has closed the box.
    MessageBoxA(nullptr, shown, caption, MB_OK | MB_ICONSTOP);
}

bool lookupWrapperMessage(std::uint32_t message, char* buffer, std::size_t size)
{
    const std::uint32_t language = InstallationLanguage();
    // Message 1 in Italian (4) is entry 1 * 5 + 4 = 9. The index may be out of range here; it is
    // used only after the check of message below.
    const std::size_t index = static_cast<std::size_t>(message) * kLanguageCount + language;
    if (message >= sizeof(kWrapperMessages) / sizeof(kWrapperMessages[0]) / kLanguageCount)
        return false;
    const WrapperMessage& entry = kWrapperMessages[index];
    const std::size_t length = std::strlen(entry.text);
    // The text must fit with its NUL; it is never cut.
    if (length + 1 > size || entry.message != message || entry.language != language)
        return false;
    std::memcpy(buffer, entry.text, length + 1);
    return true;
}

bool expandWrapperPlaceholders(const char* text, char* out, std::size_t size, const char* const* args,
                               unsigned short count)
{
    if (size == 0)
        return false;
    std::size_t used = 0;
    for (const char* p = text; *p;) {
        // Only "%s" followed by a digit is a placeholder. Any other percent sign is copied as it
        // stands, since the text never serves as a printf format.
        if (p[0] == '%' && p[1] == 's' && p[2] >= '0' && p[2] <= '9') {
            int index = 0;
            std::sscanf(p + 2, "%d", &index);
            const char* replacement = index >= 0 && index < count && args && args[index]
                ? args[index] : "???";
            if (!append(out, size, used, replacement, std::strlen(replacement)))
                return false;
            p += 3;
        } else {
            if (!append(out, size, used, p, 1))
                return false;
            ++p;
        }
    }
    out[used] = 0;
    return true;
}

void readInstallationLanguage(const char* valueName, const char* defaultText, HKEY root,
                              const char* keyPath, char* out, std::size_t size)
{
    if (size == 0)
        return;
    // The default goes in first, cut to size - 1 characters, so each later way out leaves a
    // terminated text in out.
    const std::size_t defaultLength = strnlen(defaultText, size - 1);
    std::memcpy(out, defaultText, defaultLength);
    out[defaultLength] = 0;

    HKEY key;
    if (RegOpenKeyExA(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    char value[kRegistryBufferSize] = {};
    DWORD type = 0;
    // In: the buffer size; out: the stored length. A value above 2048 bytes makes the query fail,
    // and the default stays.
    DWORD bytes = sizeof(value);
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes) ==
            ERROR_SUCCESS &&
        type == REG_SZ && bytes + 1 <= size) {
        // The stored bytes need not end with a NUL.
        std::memcpy(out, value, bytes);
        // bytes usually counts a stored NUL too, so a second one here does no harm. The check
        // above left room for it: with size 100, at most 99 bytes are accepted.
        out[bytes] = 0;
    }
    // Reached with the key open whether or not the value was usable.
    RegCloseKey(key);
}
