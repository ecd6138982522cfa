#pragma once

class zq_Color;
class zq_Model;

// The colour lines or points of a model are drawn in, as four floats; null when nothing is
// to be drawn. `inherited` is the model's effective line or point colour (may be null).
// Material mode 1 (or 2 with a shape of mode 2) takes that colour, else the ambient colour of
// the effective material; mode 2 with a shape of mode 1 takes the ambient colour of the
// shape's first palette entry (the fallback material when the palette is empty).
const float* zq_ChooseLineColor(const zq_Model& model, const zq_Color* inherited);

// Whether an object type tag belongs to the indexed face set family.
bool zq_IsIndexFaceSetTag(int tag);
