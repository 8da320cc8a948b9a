#pragma once

// Layout items name their kind by a type name; the engine works with the
// numeric type codes below. One table maps names to codes and codes to the
// display names of log entries and of the layout-debug overlay.
#include "LT/LString.h"

enum EZControlType : unsigned long {
  eZControl_Unknown = 8000,  // a name that is not in the table
  eZControl_BarCode = 8001,
  eZControl_Break = 8002,
  eZControl_Button = 8003,
  eZControl_Chart = 8004,
  eZControl_Circle = 8005,
  eZControl_ColumnFooter = 8006,
  eZControl_ColumnHeader = 8007,
  eZControl_Expression = 8008,
  eZControl_Field = 8009,
  eZControl_FieldBool = 8010,
  eZControl_FieldPicture = 8011,
  eZControl_Form = 8012,
  eZControl_GroupFooter = 8013,
  eZControl_GroupHeader = 8014,
  eZControl_HTML = 8015,
  // 8016 is not used by any name.
  eZControl_Label = 8017,
  eZControl_Line = 8018,
  eZControl_PageFooter = 8019,
  eZControl_PageHeader = 8020,
  eZControl_Panel = 8021,
  eZControl_Picture = 8022,
  eZControl_Rect = 8023,
  eZControl_Report = 8024,
  eZControl_ReportBody = 8025,
  eZControl_ReportHeader = 8026,
  eZControl_ReportLabel = 8027,
  eZControl_ReportFooter = 8028,
  eZControl_Shape = 8029,
  eZControl_SubReport = 8030,
  eZControl_Summary = 8031,
};

// The code of a layout type name, or 8000. The match is exact, letter case
// included; callers that accept any case retry with the lower-cased name.
unsigned long GetControlTypeByTypeName(LT::LString const& name);

// The display name of a code, valid for the rest of the process. A code
// that is not in the table gives the shared empty text: the table is never
// written after it is built, so reports on several threads may ask at once.
LT::LString const& GetControlDisplayTypeNameByType(unsigned long code);
