export type AvatarGender = 'male' | 'female';

export interface AvatarChoice {
  gender: AvatarGender;
  index: number;
}

export const AVATAR_LABELS: Record<AvatarGender, string[]> = {
  male: [
    'Clásico',
    'Vaquero',
    'Con gafas',
    'Con barba',
    'Gorra',
    'Boina',
    'Con bigote',
    'Afro',
    'Cabello liso',
    'Mayor',
  ],
  female: [
    'Clásica',
    'Cola de caballo',
    'Rizado',
    'Moño',
    'Con gafas',
    'Diadema',
    'Ondulado largo',
    'Mayor',
    'Trenzas',
    'Con flor',
  ],
};

const IMAGES = import.meta.glob<string>('./images/*.png', { eager: true, import: 'default' });

/** The picture of a choice, or null when it names none. */
export function avatarImage(choice: AvatarChoice): string | null {
  return IMAGES[`./images/${choice.gender}_${String(choice.index).padStart(2, '0')}.png`] ?? null;
}

export function avatarLabel(choice: AvatarChoice): string {
  return AVATAR_LABELS[choice.gender]?.[choice.index - 1] ?? '';
}

const key = (userId: string) => `corralix_avatar:${userId}`;
const signal = (userId: string) => `avatar-updated:${userId}`;

export function loadAvatar(userId: string): AvatarChoice | null {
  try {
    const text = localStorage.getItem(key(userId));
    if (!text) return null;
    const value = JSON.parse(text) as Partial<AvatarChoice> | null;
    if (!value || (value.gender !== 'male' && value.gender !== 'female') || typeof value.index !== 'number')
      return null;
    return { gender: value.gender, index: value.index };
  } catch {
    return null;
  }
}

export function saveAvatar(userId: string, choice: AvatarChoice): void {
  try {
    localStorage.setItem(key(userId), JSON.stringify({ gender: choice.gender, index: choice.index }));
  } catch {
    // The avatar just does not survive a reload.
  }
}

export function removeAvatar(userId: string): void {
  try {
    localStorage.removeItem(key(userId));
  } catch {
    // Nothing readable was stored either.
  }
}

/** Tells every avatar of the user on the page that the choice changed. */
export function announceAvatarChange(userId: string): void {
  window.dispatchEvent(new Event(signal(userId)));
}

export function onAvatarChange(userId: string, listener: () => void): () => void {
  window.addEventListener(signal(userId), listener);
  return () => window.removeEventListener(signal(userId), listener);
}
