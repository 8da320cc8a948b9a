#pragma once

// The kinds of documents a report project stores, and the packed query
// document: a data-source reference, a query text whose "$P(name)"
// references take the parameters' default values, and an optional diagram.
#include "LT/LString.h"

enum EZProjectItemKind : int {
  eZProjectItem_Datasource = 1,
  eZProjectItem_Font = 2,
  eZProjectItem_Folder = 3,
  eZProjectItem_Form = 4,
  eZProjectItem_Image = 5,
  eZProjectItem_Label = 6,
  eZProjectItem_PDF = 7,
  eZProjectItem_Query = 8,
  eZProjectItem_Report = 9,
  eZProjectItem_Resource = 10,
  eZProjectItem_SmartFolder = 11,
  eZProjectItem_Style = 12,
  eZProjectItem_System = 13,
};

// The kind's name ("Datasource" ... "System"); the empty text for a value
// without a name. The reference stays valid for the life of the process.
LT::LString const& ItemTypeToString(EZProjectItemKind kind);

// Fills the outputs from the property-tree XML of a packed query
// ("/datasource", "/query", "/params", "/diagram" when diagram is not
// null); a missing value gives an empty text. An empty packed text leaves
// every output as it was.
void UnPackQuery(LT::LString const& packed, LT::LString& datasource, LT::LString& query, LT::LString& params,
                 LT::LString* diagram);

// The query with every "$P(name)" of a parameter defined in params replaced
// by its default value as an SQL text literal (apostrophes inside doubled).
// The query is scanned once, left to right: inserted values are never
// scanned again. A name defined twice takes the first definition;
// references to undefined names stay as they are.
LT::LString QueryApplyDefaultParameters(LT::LString const& query, LT::LString const& params);
