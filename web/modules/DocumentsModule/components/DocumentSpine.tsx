import { motion } from 'framer-motion';
import { readableShade } from '@/ui/theme';
import { getDaysUntilExpiry, getExpiryStatus } from '../services/documentExpiry';
import { EXPIRY_LOOK, spineDaysText, spineIcon } from '../services/documentCatalog';
import type { DocumentRecord } from '../services/documentTypes';

/** One document on its shelf: a book spine in its colour with its title, icon and expiry dot. */
export function DocumentSpine({
  doc,
  onOpen,
}: {
  doc: DocumentRecord;
  onOpen: (doc: DocumentRecord) => void;
}) {
  const color = doc.spine_color || '#3B82F6';
  // The title is white on the spine: the spine takes the nearest shade of its colour that it reads
  // on, opaque, whatever lies behind.
  const [from, to] = /^#[0-9a-f]{6}$/i.test(color)
    ? [readableShade(color, '#ffffff'), readableShade(color, '#ffffff', 6)]
    : [color, color];
  const Icon = spineIcon(doc.spine_icon);
  const days = getDaysUntilExpiry(doc);
  const status = getExpiryStatus(doc);
  const tip = days === null ? null : spineDaysText(days);
  return (
    <motion.button
      type="button"
      data-testid="document-spine"
      aria-label={doc.title}
      onClick={() => onOpen(doc)}
      whileHover={{ y: -8, rotateY: 5 }}
      className="group relative flex h-48 w-14 shrink-0 flex-col items-center justify-between overflow-visible rounded-sm py-3 text-white shadow-lg md:h-56 md:w-16"
      style={{ background: `linear-gradient(135deg, ${from}, ${to})` }}
    >
      <span className="absolute inset-x-0 top-1 h-1 bg-semantic-warning/60" />
      <span className="absolute inset-x-0 bottom-1 h-1 bg-semantic-warning/60" />
      {status && (
        <span
          data-testid="expiry-dot"
          data-status={status}
          className={`absolute -right-1 -top-1 h-3 w-3 rounded-full ring-2 ring-black/30 ${EXPIRY_LOOK[status].dot}`}
        />
      )}
      <span
        className="flex-1 overflow-hidden text-ellipsis whitespace-nowrap text-sm font-bold"
        style={{ writingMode: 'vertical-rl', transform: 'rotate(180deg)' }}
      >
        {doc.title}
      </span>
      <Icon size={16} aria-hidden="true" />
      <span
        role="tooltip"
        className="pointer-events-none absolute -top-14 left-1/2 z-10 hidden -translate-x-1/2 whitespace-nowrap rounded-lg bg-surface-card px-3 py-1.5 text-xs text-content shadow-lg group-hover:block"
      >
        <span className="block font-semibold">{doc.title}</span>
        {tip && <span className={`block ${tip.tone}`}>{tip.text}</span>}
      </span>
    </motion.button>
  );
}
