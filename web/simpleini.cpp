// Debian's SimpleIni keeps the template's members in its shared library; the page links no
// shared libraries, so the one instance the settings code uses is made here.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

template class CSimpleIniTempl<char, SI_NoCase<char>, SI_ConvertA<char>>;
