/** +1, −1 or 0: how a movement's action counts in every stock of the ledger. */
export function movementSign(action: string | null | undefined): 1 | -1 | 0 {
  if (!action) return 0;
  const lower = action.toLowerCase();
  if (lower === 'nacimiento' || lower.includes('entrada')) return 1;
  if (lower === 'muerte' || lower.includes('salida')) return -1;
  return 0;
}
