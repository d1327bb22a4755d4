import bull from '../assets/bull.svg';
import calf from '../assets/calf.svg';
import buffalo from '../assets/buffalo.svg';
import cow from '../assets/cow.svg';

export interface StockPicture {
  src: string;
  alt: 'Toro' | 'Becerro' | 'Búfala' | 'Vaca';
}

/** The picture of a lot card, by words in the lot's name; the first match wins. */
export function stockPicture(lote: string): StockPicture {
  const name = lote.toLowerCase();
  if (name.includes('toro') || name.includes('reproduct')) return { src: bull, alt: 'Toro' };
  if (['becerr', 'ternero', 'cria'].some((w) => name.includes(w))) return { src: calf, alt: 'Becerro' };
  if (['búfal', 'bufal', 'buf'].some((w) => name.includes(w))) return { src: buffalo, alt: 'Búfala' };
  return { src: cow, alt: 'Vaca' };
}

/** Card colours by position among the lot cards. */
export const LOT_CARD_TONES = ['success', 'warning', 'accent', 'purple', 'danger'] as const;
export type CardTone = (typeof LOT_CARD_TONES)[number] | 'neutral';

/** The owner whose head are the farm's own; its cards show no weight. */
export const OWN_HERD_OWNER = 'Solmira';

/** Kinds an owner's lots hold, by words in the names of lots with head in them. */
export function ownerKinds(animals: Map<string, number>): { vacuno: boolean; bufalo: boolean } {
  const names = [...animals].filter(([, n]) => n > 0).map(([lote]) => lote.toLowerCase());
  return {
    vacuno: names.some((n) => ['vaca', 'toro', 'becerro', 'mauto'].some((w) => n.includes(w))),
    bufalo: names.some((n) => n.includes('bufal') || n.includes('bucerro')),
  };
}
