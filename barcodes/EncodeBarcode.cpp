/*
 * Resets a symbol record and dispatches data to the encoder for its symbology. InitBarcode has to
 * run before EncodeBarcode, because encoders append at symbol.rows and rely on cleared modules.
 * EncodeBarcode stores the folded symbology back in the record, where both the encoders and the
 * drawing code read it to choose tables and layouts.
 */
#include <cstring>
#include <string>

#include "barcodes/BarcodeEncoders.h"
#include "barcodes/zsBarSymbology.h"

using namespace zsbar;

void InitBarcode(zsBarSymbology& symbol) {
  symbol.background = LT::LColor::White();
  symbol.border_width = 0;
  // Members are cleared one by one because the record holds a std::string, which memset over the
  // whole record would corrupt.
  std::memset(symbol.modules, 0, sizeof symbol.modules);
  symbol.foreground = LT::LColor::Black();
  // Zero lets PrintBarcode choose its default height of 50.
  symbol.height = 0;
  symbol.symbology = 13;
  symbol.option = -1;
  symbol.variant = 0;
  symbol.frame = 0;
  std::memset(symbol.row_heights, 0, sizeof symbol.row_heights);
  symbol.rows = 0;
  symbol.quiet_zone = 0;
  symbol.width = 0;
}

namespace {

// Numbers without an encoder of their own take that of a sibling.
int Fold(int symbology) {
  switch (symbology) {
    case 11: return 27;
    case 35: return 67;
    case 39: return 69;
    case 48: return 41;
    case 54:
    case 59:
    case 61:
    case 91: return 13;
    case 62: return 19;
    case 83: return 47;
    case 88: return 24;
    default: return symbology;
  }
}

}  // namespace

int EncodeBarcode(zsBarSymbology* symbol, unsigned char const* data) {
  // Empty data stops here; encoders that pad their input would otherwise turn it into a
  // valid-looking number.
  if (!symbol || !data || !*data) return 1;
  if (symbol->symbology <= 0) symbol->symbology = 13;
  // The folding must come before the switch and stay in the record: 11 becomes 27, and eanx and
  // PrintBarcode test for 27 only.
  symbol->symbology = Fold(symbol->symbology);
  // The encoders work on their own copy, which they may pad or extend.
  std::string const copy(reinterpret_cast<char const*>(data));
  zsBarSymbology& s = *symbol;
  switch (s.symbology) {
    case 5:
    case 6:
    case 8:
    case 9: return two_of_five(s, copy);
    case 7: return interleaved_two_of_five(s, copy);
    case 22:
    case 23: return deutsche_post(s, copy);
    case 33: return itf14(s, copy);
    case 13:
    case 14: return code_128(s, copy);
    case 24: return ean_128(s, copy);
    case 26: return ean14(s, copy);
    case 41: return nve18(s, copy);
    case 27:
    case 32:
    case 67:
    case 69: return eanx(s, copy);
    case 10: return codabar(s, copy);
    case 12: return code_11(s, copy);
    case 31: return flattermarken(s, copy);
    case 40: return msi_plessey(s, copy);
    case 65: return telepen(s, copy);
    case 66: return telepen_numeric(s, copy);
    case 45: return pharmacode(s, copy);
    case 46: return pharmacode_two_track(s, copy);
    case 47:
    case 49: return postnet_planet(s, copy);
    case 16: return code_32(s, copy);
    case 17:
    case 36: return c39(s, copy);
    case 29: return extended_code_39(s, copy);
    case 50: return pzn(s, copy);
    case 19: return code_93(s, copy);
    // Known numbers whose encoders are still to come.
    case 15: return code_16k(s, copy);
    // These numbers get the same refusal as unknown ones.
    case 38: case 42: case 43: case 44: return 1;
    default: return 1;
  }
}
