/** Named stacking levels; among overlays on one level the one mounted later lies above. */
export const Z_LAYERS = {
  NAV: 50,
  MODAL: 70,
  CONFIRM: 90,
  SEARCH: 110,
  CRITICAL: 200,
} as const;

export type ZLayerName = keyof typeof Z_LAYERS;
