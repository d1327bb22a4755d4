// The cards of the family tree: one related animal, a line of ancestors, and the root.
import { ChevronRight, Skull, User } from 'lucide-react';
import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import type { GenealogyNode } from '../services/genealogyService';
import { formatPedigreeDate, generationCaption, sexLabelOf, statusBadgeStyle } from './pedigreeFormat';
import { groupByDepth } from './familyLists';

export type CardTone = 'father' | 'mother' | null;

function stripeClass(animal: GenealogyNode, tone: CardTone): string {
  if (animal.status === 'muerto') return 'bg-content-muted';
  if (tone === 'father') return 'bg-sex-male';
  if (tone === 'mother') return 'bg-sex-female';
  if (animal.sex === 'macho') return 'bg-sex-male';
  if (animal.sex === 'hembra') return 'bg-sex-female';
  return 'bg-content-muted';
}

/** The code as a link to the animal record; it neither selects nor loads a tree. */
function CodeLink({ animal, className }: { animal: GenealogyNode; className: string }) {
  const { openFicha } = useAnimalFicha();
  return (
    <span
      role="link"
      tabIndex={0}
      className={`cursor-pointer hover:underline ${className}`}
      onClick={(e) => {
        e.stopPropagation();
        openFicha(animal.id, { code: animal.code });
      }}
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.stopPropagation();
          openFicha(animal.id, { code: animal.code });
        }
      }}
    >
      {animal.code}
    </span>
  );
}

export function StatusBadge({ status }: { status: string | null | undefined }) {
  return (
    <span
      className={`rounded-full px-2 py-0.5 text-[10px] font-semibold ${statusBadgeStyle(status).className}`}
    >
      {status ?? ''}
    </span>
  );
}

export function PedigreeNodeCard({
  animal,
  tone,
  onSelect,
  onNavigate,
}: {
  animal: GenealogyNode;
  tone: CardTone;
  onSelect: () => void;
  onNavigate: () => void;
}) {
  const dead = animal.status === 'muerto';
  return (
    <div
      data-testid="pedigree-card"
      data-code={animal.code}
      className={`flex items-stretch overflow-hidden rounded-lg border border-edge bg-surface-card ${dead ? 'opacity-60' : ''}`}
    >
      <span className={`w-1 shrink-0 ${stripeClass(animal, tone)}`} data-testid="card-stripe" />
      <div
        role="button"
        tabIndex={0}
        onClick={onSelect}
        onKeyDown={(e) => {
          if (e.key === 'Enter' || e.key === ' ') {
            e.preventDefault();
            onSelect();
          }
        }}
        className="min-w-0 flex-1 cursor-pointer px-3 py-2 text-left hover:bg-surface-hover"
      >
        <CodeLink animal={animal} className="block truncate text-sm font-bold text-accent" />
        {animal.display_name && animal.display_name !== animal.code && (
          <span className="block truncate text-xs text-content-dim">{animal.display_name}</span>
        )}
        {animal.birth_date && (
          <span className="block text-[11px] text-content-muted">
            {formatPedigreeDate(animal.birth_date)}
          </span>
        )}
      </div>
      <button
        type="button"
        title="Ver árbol"
        aria-label={`Ver árbol de ${animal.code}`}
        onClick={onNavigate}
        className="px-2 text-content-muted hover:bg-surface-hover hover:text-accent"
      >
        <ChevronRight size={16} />
      </button>
    </div>
  );
}

export function PedigreeAncestorLine({
  title,
  tone,
  ancestors,
  onSelect,
  onNavigate,
}: {
  title: string;
  tone: 'father' | 'mother';
  ancestors: GenealogyNode[];
  onSelect: (node: GenealogyNode) => void;
  onNavigate: (code: string) => void;
}) {
  if (ancestors.length === 0) return null;
  const colour = tone === 'father' ? 'text-sex-male' : 'text-sex-female';
  const dot = tone === 'father' ? 'bg-sex-male' : 'bg-sex-female';
  return (
    <section className="space-y-3" aria-label={title}>
      <h3 className={`flex items-center gap-2 text-xs font-bold uppercase tracking-wide ${colour}`}>
        <span className={`h-2 w-2 rounded-full ${dot}`} />
        {title}
      </h3>
      {groupByDepth(ancestors).map(([depth, nodes]) => (
        <div key={depth} className="space-y-1.5">
          <p className="text-[11px] font-semibold text-content-muted">{generationCaption(depth)}</p>
          {nodes.map((node) => (
            <PedigreeNodeCard
              key={`${node.id}-${node.relation ?? ''}`}
              animal={node}
              tone={tone}
              onSelect={() => onSelect(node)}
              onNavigate={() => onNavigate(node.code)}
            />
          ))}
        </div>
      ))}
    </section>
  );
}

export function PedigreeRootCard({ animal, onSelect }: { animal: GenealogyNode; onSelect: () => void }) {
  const dead = animal.status === 'muerto';
  const male = animal.sex === 'macho';
  return (
    <div
      role="button"
      tabIndex={0}
      data-testid="pedigree-root"
      data-status={animal.status ?? ''}
      onClick={onSelect}
      onKeyDown={(e) => {
        if (e.key === 'Enter' || e.key === ' ') {
          e.preventDefault();
          onSelect();
        }
      }}
      className={`mx-auto flex w-full max-w-[20rem] cursor-pointer flex-col items-center gap-2 rounded-2xl border-2 bg-surface-card p-5 text-center ${
        dead ? 'opacity-70' : ''
      }`}
      style={{ borderColor: dead ? 'rgba(100,116,139,0.5)' : 'rgb(var(--accent-rgb) / 0.5)' }}
    >
      <span
        className={`flex h-12 w-12 items-center justify-center rounded-xl ${
          dead
            ? 'bg-surface-hover text-content-muted'
            : male
              ? 'bg-sex-male/20 text-sex-male'
              : 'bg-sex-female/20 text-sex-female'
        }`}
      >
        {dead ? <Skull size={24} aria-label="Muerto" /> : <User size={24} />}
      </span>
      <CodeLink animal={animal} className="text-2xl font-black text-accent" />
      {animal.display_name && animal.display_name !== animal.code && (
        <span className="text-sm text-content-dim">{animal.display_name}</span>
      )}
      <div className="flex flex-wrap justify-center gap-1.5 text-[11px]">
        <StatusBadge status={animal.status} />
        <span className="rounded-full bg-surface-hover px-2 py-0.5 text-content-dim">
          {sexLabelOf(animal.sex)}
        </span>
        {animal.birth_date && (
          <span className="rounded-full bg-surface-hover px-2 py-0.5 text-content-dim">
            {formatPedigreeDate(animal.birth_date)}
          </span>
        )}
      </div>
    </div>
  );
}
