// The ledger's words for an animal's kind and sex. The database functions that write entries,
// exits and transfers, the screens and the example data use the same words, so movements of the
// same animals meet.

/** "Búfalo"/"Búfala" for "bufalo", else "Toro"/"Vaca"; only "macho" is male. */
export function animalTypeLabel(species: string | null | undefined, sex: string | null | undefined): string {
  const male = sex === 'macho';
  if (species === 'bufalo') return male ? 'Búfalo' : 'Búfala';
  return male ? 'Toro' : 'Vaca';
}

/** "Macho", "Hembra", or "Mixto" for anything else. */
export function sexLabel(sex: string | null | undefined): string {
  if (sex === 'macho') return 'Macho';
  if (sex === 'hembra') return 'Hembra';
  return 'Mixto';
}
