#pragma once
// The text of the home-page pre-plan file "MainPagePrePlan.xml":
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <MainPagePreplan>
//       <MainPlan ScreenStatus="-1" MainPlanName="...">
//           <TVWallPrePlans>
//               <TVWallPlan TVWallPlanName="..." DevIP="..." TVWallName="..."/>
//           </TVWallPrePlans>
//           <AMBIXPrePlans>
//               <AMBIXPlan AMBIXPlanName="..." DevIP="..."/>
//           </AMBIXPrePlans>
//       </MainPlan>
//   </MainPagePreplan>
//
// Attributes are read by position, whatever their names; every child of the
// root is a plan and every child of a list an entry, whatever its name; the
// two lists are found by name. Names are UTF-8 text (NameBytes.h keeps the
// bytes that are not), written with carriage returns, line feeds and tabs as
// character references, so that a name comes back as it went, byte for byte.
#include "MainPlanRecords.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstddef>
#include <string>

// What one file may hold; a file beyond any of these is refused whole, as a
// damaged one, and the store writes none (the README gives the reasons).
// Files above this size are refused unread.
constexpr std::size_t kMainPlanFileMaxBytes = 4 * 1024 * 1024;
// Children of the root (each one a plan, or skipped when it is too short).
constexpr int kMainPlanMaxPlans = 1000;
// Children of a plan's two lists together (each one an entry, or skipped).
constexpr int kMainPlanMaxEntries = 1024;
// Bytes of a plan's name, and of each name and address of an entry.
constexpr int kMainPlanMaxTextBytes = 1024;

// Parses a whole file's text into its plans, in file order (appended to plans).
// A text the bounded XML reader refuses (too large, too deep, a declaration,
// not well-formed, no root element), one with anything but comments and
// processing instructions beside its root element, or one beyond the bounds
// above gives false with the reason, which starts with name, in error and no
// plans. A plan with fewer than two attributes and an entry with fewer than it
// is read by (three for a TV-wall entry, two for a scene mode) are skipped; a
// screen status that is no integer reads 0.
bool ParseMainPlansText(const char* text, std::size_t size, const std::string& name, QVector<MainPlanInfo>* plans,
                        QString* error);

// Empty when a file may hold these plans; otherwise the bound they pass.
QString MainPlansBeyondBounds(const QVector<MainPlanInfo>& plans);

// The whole file for these plans: the indented form, lines ending in CR LF.
// A screen status other than 0 and 1 is written as -1; lists without entries
// are left out.
QByteArray PrintMainPlans(const QVector<MainPlanInfo>& plans);

// "1", "0", or "-1" for every other value.
const char* ScreenStatusText(int screenStatus);
