#pragma once

// How the page stands; the stored paper size is never swapped, only the
// oriented page size follows this.
namespace LT {

enum ELPaperOrientation : int {
  ePaperOrientation_Portrait = 0,
  ePaperOrientation_Landscape = 1,
};

}  // namespace LT
