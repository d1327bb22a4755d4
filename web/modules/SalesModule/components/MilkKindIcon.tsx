import cow from '../assets/cow.svg';
import buffalo from '../assets/buffalo.svg';

/** The cow or the buffalo, by the kind of milk. */
export function MilkKindIcon({ kind, size = 16 }: { kind: string; size?: number }) {
  const isBuffalo = kind.toLowerCase() === 'bufala';
  return <img src={isBuffalo ? buffalo : cow} alt="" width={size} height={size} />;
}
